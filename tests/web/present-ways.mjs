// The ways a browser page can put a frame in memory on a canvas, measured in Debian's headless
// chromium (as the web tests run it): putImageData on a 2D canvas, and a WebGL 2 texture upload
// with one quad (what the programs' frames take: their canvas holds a WebGL context, which a 2D
// context cannot share). Each from a frame of rows and of columns (the columns transposed in the
// page first for the 2D canvas; by the quad's texture coordinates for WebGL), at 640 x 480 and
// 1280 x 720, each way in turn (ten times a turn: the page's clock counts tenths of milliseconds),
// each timed until the canvas holds the frame (a one-pixel read back). Prints medians and 90th percentiles in milliseconds. Usage: node tests/web/present-ways.mjs
import { launchBrowser } from './support.mjs';

// Runs in the page: every way at one size, in turn, repeats times; the medians and 90th percentiles.
function measureInPage([width, height, repeats]) {
  // The page's clock counts tenths of milliseconds: each turn runs its way this many times.
  const kBatch = 10;
  const count = width * height;
  const rows = new Uint32Array(count);
  const columns = new Uint32Array(count);
  for (let i = 0; i < count; ++i) {
    rows[i] = (0xFF000000 | ((Math.imul(i, 2654435761) >>> 8) & 0xFFFFFF)) >>> 0;
  }
  for (let x = 0; x < width; ++x) {
    for (let y = 0; y < height; ++y) {
      columns[x * height + y] = rows[(height - 1 - y) * width + x];
    }
  }
  const transposed = new Uint32Array(count);
  const flat = document.createElement('canvas');
  flat.width = width;
  flat.height = height;
  document.body.append(flat);
  const context = flat.getContext('2d');
  const image = new ImageData(new Uint8ClampedArray(transposed.buffer), width, height);
  const rowsImage = new ImageData(new Uint8ClampedArray(rows.buffer), width, height);

  const glCanvas = document.createElement('canvas');
  glCanvas.width = width;
  glCanvas.height = height;
  document.body.append(glCanvas);
  const gl = glCanvas.getContext('webgl2', { alpha: false, antialias: false, preserveDrawingBuffer: true });
  const shader = (kind, source) => {
    const made = gl.createShader(kind);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, `#version 300 es
    in vec2 corner; out vec2 along;
    void main() { along = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }`));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `#version 300 es
    precision mediump float; uniform sampler2D picture; uniform bool transposed; in vec2 along; out vec4 colour;
    void main() { colour = texture(picture, transposed ? along.yx : vec2(along.x, 1.0 - along.y)); }`));
  gl.linkProgram(program);
  gl.useProgram(program);
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  const textures = [0, 1].map(columnsFirst => {
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, columnsFirst ? height : width, columnsFirst ? width : height);
    return texture;
  });
  const transposedUniform = gl.getUniformLocation(program, 'transposed');
  const pixel = new Uint8Array(4);

  const ways = [
    ['putImageData on a 2D canvas, rows', () => {
      context.putImageData(rowsImage, 0, 0);
      context.getImageData(0, 0, 1, 1);
    }],
    ['the same, columns transposed first', () => {
      for (let x = 0; x < width; ++x) {
        const column = x * height;
        for (let y = 0; y < height; ++y) {
          transposed[(height - 1 - y) * width + x] = columns[column + y];
        }
      }
      context.putImageData(image, 0, 0);
      context.getImageData(0, 0, 1, 1);
    }],
    ['WebGL 2 texture and a quad, rows', () => {
      gl.bindTexture(gl.TEXTURE_2D, textures[0]);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(rows.buffer));
      gl.uniform1i(transposedUniform, 0);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }],
    ['the same, columns (the quad transposes)', () => {
      gl.bindTexture(gl.TEXTURE_2D, textures[1]);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, height, width, gl.RGBA, gl.UNSIGNED_BYTE,
        new Uint8Array(columns.buffer));
      gl.uniform1i(transposedUniform, 1);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }],
  ];
  const times = ways.map(() => []);
  for (let repeat = 0; repeat < repeats; ++repeat) {
    for (let turn = 0; turn < ways.length; ++turn) {
      const way = (repeat + turn) % ways.length;
      const start = performance.now();
      for (let i = 0; i < kBatch; ++i) {
        ways[way][1]();
      }
      times[way].push((performance.now() - start) / kBatch);
    }
  }
  flat.remove();
  glCanvas.remove();
  return ways.map(([label], way) => {
    const sorted = times[way].sort((a, b) => a - b);
    return { label, median: sorted[Math.floor(sorted.length / 2)], p90: sorted[Math.ceil(0.9 * sorted.length) - 1] };
  });
}

const kSizes = [[640, 480], [1280, 720]];
const kRepeats = 40;
const { browser, close } = await launchBrowser();
try {
  const page = await (await browser.newContext()).newPage();
  await page.setContent('<!doctype html><body></body>');
  for (const [width, height] of kSizes) {
    const results = await page.evaluate(measureInPage, [width, height, kRepeats]);
    console.log(`showing a ${width} x ${height} frame in memory on a canvas, milliseconds        median        p90`);
    for (const { label, median, p90 } of results) {
      console.log(`  ${label.padEnd(48)} ${median.toFixed(3).padStart(10)} ${p90.toFixed(3).padStart(10)}`);
    }
  }
} finally {
  await close();
}
