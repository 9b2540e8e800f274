// What the web tests share: Debian's chromium started headless through playwright-core (never a
// browser of playwright's own), the page's canvas read back as pixels, a small PNG reader for the
// capture tool's stills and the canvas's, bitmap and PNG writers for maps the tests make
// themselves, and a finger on a touch screen.
import { deflateSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

// The site under test, served by scripts/test-web.sh.
export const baseUrl = process.env.GORSK_WEB_URL ?? 'http://127.0.0.1:8000/';

// Debian's chromium (or the program given, which starts it), headless, with none of its background
// connections (this machine has no network past its package registries). playwright-core gives
// each launch a fresh, empty profile (--user-data-dir) of its own and removes it at close.
export async function launchBrowser(executablePath = '/usr/bin/chromium') {
  const browser = await chromium.launch({
    executablePath,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return { browser, close: () => browser.close() };
}

// A phone's screen: 390 x 844 CSS pixels, touch, three device pixels to a CSS pixel.
export const kPhone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

// A new page that keeps every console error, uncaught exception and failed request it sees; the
// context's options (a viewport, touch) replace the desktop window's.
export async function openPage(browser, address, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true,
    ...contextOptions });
  const page = await context.newPage();
  const errors = [];
  page.on('console', message => {
    if (message.type() === 'error') {
      errors.push(`console: ${message.text()}`);
    }
  });
  page.on('pageerror', error => errors.push(`exception: ${error.message}`));
  page.on('requestfailed', request => errors.push(`request failed: ${request.url()}`));
  page.on('response', response => {
    if (response.status() >= 400) {
      errors.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  await page.goto(new URL(address, baseUrl).href);
  return { page, errors, close: () => context.close() };
}

// The page's word on its run (GorskPage.status in site/page.js).
export function runStatus(page) {
  return page.evaluate(() => GorskPage.status());
}

// Waits until the run has shown at least count frames.
export async function waitForFrames(page, count, timeout = 60000) {
  await page.waitForFunction(least => GorskPage.status().framesShown >= least, count, { timeout });
}

// Answers the program's "Fullscreen?" question with the button's label.
export async function answer(page, label) {
  await page.locator('#dialog .caption').waitFor({ state: 'visible', timeout: 30000 });
  await page.locator('#dialog button', { hasText: label }).click();
}

// The PNG's pixels: { width, height, rgba } (8-bit RGB or RGBA, not interlaced: what libpng writes
// for the capture tool and what the browser writes for a canvas).
export function decodePng(bytes) {
  const buffer = Buffer.from(bytes);
  let offset = 8;
  let width = 0;
  let height = 0;
  let colorType = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) {
        throw new Error('only 8-bit pictures without interlacing are read here');
      }
      colorType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (!channels) {
    throw new Error(`PNG colour type ${colorType} is not read here`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgba[i * 4] = rows[i * channels];
    rgba[i * 4 + 1] = rows[i * channels + 1];
    rgba[i * 4 + 2] = rows[i * channels + 2];
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// What the window shows now, as decoded PNG pixels (the page keeps its drawing buffer).
export async function canvasPixels(page) {
  // The canvas, or the pixels a program laid over it (platform/web/web_present.cpp).
  const url = await page.evaluate(() => {
    const over = document.getElementById('canvas-pixels');
    const shown = over && over.style.display !== 'none' ? over : document.getElementById('canvas');
    return shown.toDataURL('image/png');
  });
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The pixel at (x, y) as [r, g, b].
export function pixelAt(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
}

// How many pixels two pictures of one size differ in: by more than tolerance in a channel.
export function differingPixels(a, b, tolerance = 0) {
  let count = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (Math.abs(a.rgba[i] - b.rgba[i]) > tolerance || Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) > tolerance ||
        Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > tolerance) {
      ++count;
    }
  }
  return count;
}

// A Windows bitmap of 24 bits per pixel, rows from the bottom, every pixel colourAt(x, y) = [r, g, b].
export function bitmap(width, height, colourAt) {
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const file = Buffer.alloc(54 + rowBytes * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  file.writeUInt32LE(rowBytes * height, 34);
  for (let y = 0; y < height; ++y) {
    const row = 54 + (height - 1 - y) * rowBytes;
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = colourAt(x, y);
      file[row + x * 3] = b;
      file[row + x * 3 + 1] = g;
      file[row + x * 3 + 2] = r;
    }
  }
  return file;
}

// A PNG of 8-bit RGB, every pixel colourAt(x, y) = [r, g, b].
export function png(width, height, colourAt) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
  });
  const crc = bytes => {
    let c = 0xffffffff;
    for (const byte of bytes) {
      c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(type, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = colourAt(x, y);
      const at = y * (width * 3 + 1) + 1 + x * 3;
      rows[at] = r;
      rows[at + 1] = g;
      rows[at + 2] = b;
    }
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// A finger on the page's touch screen, through the browser's own touch events: down at (x, y) of
// the viewport, moved, lifted.
export async function finger(page) {
  const session = await page.context().newCDPSession(page);
  const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (x, y) => touch('touchStart', [{ x, y }]),
    move: (x, y) => touch('touchMove', [{ x, y }]),
    up: () => touch('touchEnd', []),
  };
}
