// The web build's pages in headless chromium, as a person uses them: each page loads without an
// error, the programs answer the question, draw, follow the mouse and the keys, end on Escape,
// take maps the test makes itself, and the frames the pages hold equal the capture tool's stills.
// scripts/test-web.sh builds and serves the site and names the folder of the capture tool's stills
// over the site's maps (GORSK_WEB_STILLS: voxelscape-135.png, frame 135 with horizon 30, and
// paintscape-135.png, frame 135).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  baseUrl, launchBrowser, openPage, runStatus, waitForFrames, answer, canvasPixels, decodePng, pixelAt,
  differingPixels, bitmap,
} from './support.mjs';

// Frames a program is given to settle before its picture is read.
const kSettleFrames = 5;
// Frames per second are counted over this long.
const kRateMilliseconds = 5000;
// The frame of the flight the pages hold, and the frames a held page has shown then: the window's
// first, black one and the program's 135.
const kHeldFrame = 135;
const kHeldFramesShown = kHeldFrame + 1;
// How long a held page is watched for frames it should no longer show.
const kHoldWatchMilliseconds = 500;
// paintscape paints its captured terrain in one opaque and five additive layers, filtered and
// blended: the browser's software WebGL rounds each its own way, at most one unit off Mesa's.
const kPaintLayers = 6;

let chromium;
before(async () => { chromium = await launchBrowser(); });
after(async () => { await chromium.close(); });

// Opens a page, runs body(page), then checks the page said no error meanwhile.
async function withPage(address, body) {
  const opened = await openPage(chromium.browser, address);
  try {
    await body(opened.page);
    assert.deepEqual(opened.errors, [], `errors on ${address}`);
  } finally {
    await opened.close();
  }
}

// The first row from the top, in a column, that is not the given colour; the height if none.
function firstRowNotOf(picture, x, colour) {
  for (let y = 0; y < picture.height; ++y) {
    const [r, g, b] = pixelAt(picture, x, y);
    if (r !== colour[0] || g !== colour[1] || b !== colour[2]) {
      return y;
    }
  }
  return picture.height;
}

// The mean first terrain row over the window's columns: where the skyline lies.
function skyline(picture, sky) {
  let sum = 0;
  let columns = 0;
  for (let x = 8; x < picture.width - 8; x += 8) {
    sum += firstRowNotOf(picture, x, sky);
    ++columns;
  }
  return sum / columns;
}

// The share of pixels close to the colour.
function shareNear(picture, colour, tolerance) {
  let near = 0;
  for (let i = 0; i < picture.rgba.length; i += 4) {
    if (Math.abs(picture.rgba[i] - colour[0]) <= tolerance && Math.abs(picture.rgba[i + 1] - colour[1]) <= tolerance &&
        Math.abs(picture.rgba[i + 2] - colour[2]) <= tolerance) {
      ++near;
    }
  }
  return near / (picture.width * picture.height);
}

// Frames the run shows per second, counted over kRateMilliseconds.
async function framesPerSecond(page) {
  const first = (await runStatus(page)).framesShown;
  const start = Date.now();
  await page.waitForTimeout(kRateMilliseconds);
  const last = (await runStatus(page)).framesShown;
  return (last - first) / ((Date.now() - start) / 1000);
}

// One of the capture tool's stills (scripts/test-web.sh).
function still(name) {
  return decodePng(readFileSync(`${process.env.GORSK_WEB_STILLS}/${name}`));
}

// Pictures of the test's own: a height map of one height and a colour map of one colour.
function ownMaps(side, colour) {
  return [
    { name: 'height.bmp', mimeType: 'image/bmp', buffer: bitmap(side, side, () => [40, 40, 40]) },
    { name: 'color.bmp', mimeType: 'image/bmp', buffer: bitmap(side, side, () => colour) },
  ];
}

const kRed = [230, 20, 20];
const frameRates = {};

test('every page loads without an error', async () => {
  for (const address of ['index.html', 'voxelscape.html', 'paintscape.html', 'flyscape.html']) {
    await withPage(address, async page => {
      if (address === 'index.html') {
        assert.equal(await page.locator('img').count(), 3);
        for (const image of await page.locator('img').all()) {
          assert.ok(await image.evaluate(node => node.complete && node.naturalWidth > 0), 'a still is shown');
        }
        return;
      }
      if (address !== 'flyscape.html') {
        await answer(page, 'No');
      }
      await waitForFrames(page, kSettleFrames);
    });
  }
});

test('voxelscape: No opens it in the page, terrain shows, the mouse row moves the horizon, Escape ends it', async () => {
  await withPage('voxelscape.html', async page => {
    await page.locator('#dialog .text').waitFor({ state: 'visible', timeout: 30000 });
    assert.equal(await page.locator('#dialog .text').textContent(), 'Fullscreen?');
    assert.equal(await page.locator('#dialog .caption').textContent(), 'Voxel');
    await answer(page, 'No');
    const canvas = page.locator('#canvas');
    const box = await canvas.boundingBox();
    await page.mouse.move(box.x + 320, box.y + 4);
    await waitForFrames(page, kSettleFrames);
    let status = await runStatus(page);
    await waitForFrames(page, status.framesShown + kSettleFrames);
    const high = await canvasPixels(page);
    assert.equal(high.width, 640);
    assert.equal(high.height, 480);
    // The bottom 30 rows always keep the sky.
    const sky = pixelAt(high, 320, 470);
    assert.ok(shareNear(high, sky, 0) < 0.6, 'terrain covers much of the window');
    frameRates.voxelscape = await framesPerSecond(page);

    await page.mouse.move(box.x + 320, box.y + 84);
    status = await runStatus(page);
    await waitForFrames(page, status.framesShown + kSettleFrames);
    const low = await canvasPixels(page);
    const moved = skyline(low, sky) - skyline(high, sky);
    assert.ok(Math.abs(moved) > 30, `the skyline moved ${moved} rows between mouse rows 4 and 84`);

    await page.keyboard.press('Escape');
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
    status = await runStatus(page);
    assert.equal(status.exitStatus, 0);
    assert.match(await page.locator('#ended-text').textContent(), /voxelscape has ended/);
  });
});

test('voxelscape: ?info shows the credit box first, then the question', async () => {
  await withPage('voxelscape.html?info', async page => {
    await page.locator('#dialog .caption').waitFor({ state: 'visible', timeout: 30000 });
    assert.equal(await page.locator('#dialog .caption').textContent(), 'GKrequest');
    assert.equal(await page.locator('#dialog .text').textContent(), 'Gorsk by Morrow^quint');
    await page.locator('#dialog button', { hasText: 'OK' }).click();
    await page.locator('#dialog .text', { hasText: 'Fullscreen?' }).waitFor({ timeout: 10000 });
    await answer(page, 'No');
    await waitForFrames(page, kSettleFrames);
  });
});

test('a browser without WebGL 2 gets a notice instead of the program', async () => {
  const opened = await openPage(chromium.browser, 'about:blank');
  try {
    await opened.page.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    await opened.page.goto(new URL('flyscape.html', baseUrl).href);
    await opened.page.locator('#no-webgl').waitFor({ state: 'visible', timeout: 10000 });
    assert.match(await opened.page.locator('#no-webgl').textContent(), /needs WebGL 2/);
    assert.equal(await opened.page.evaluate(() => typeof window.createGorskProgram), 'undefined', 'no program loaded');
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.close();
  }
});

test('voxelscape: Yes shows the canvas full screen, or ends as on a display without the mode', async () => {
  // The browser grants full screen, or refuses it (as a browser may, by its settings).
  const cases = [
    { refuse: false },
    { refuse: true },
  ];
  for (const { refuse } of cases) {
    const opened = await openPage(chromium.browser, 'about:blank');
    const { page } = opened;
    try {
      if (refuse) {
        await page.addInitScript(() => {
          Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('Permissions check failed'));
        });
      }
      await page.goto(new URL('voxelscape.html', baseUrl).href);
      await answer(page, 'Yes');
      if (refuse) {
        await page.locator('#dialog .text', { hasText: 'the browser refused it' }).waitFor({ timeout: 10000 });
        assert.equal(await page.locator('#dialog .caption').textContent(), 'Voxel');
        assert.match(await page.locator('#dialog .text').textContent(),
          /^no full screen for 640 x 480 at 32 bits per pixel: the browser refused it \(Permissions check failed\)$/);
        await page.locator('#dialog button', { hasText: 'OK' }).click();
        await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
        assert.equal((await runStatus(page)).exitStatus, 0);
        assert.equal((await runStatus(page)).framesShown, 0, 'no frame was drawn');
      } else {
        await waitForFrames(page, kSettleFrames);
        assert.equal(await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id), 'canvas');
        await page.keyboard.press('Escape');
        await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
        assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      }
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.close();
    }
  }
});

test('voxelscape: your own maps through the page\'s file input', async () => {
  await withPage('voxelscape.html', async page => {
    await answer(page, 'No');
    await waitForFrames(page, kSettleFrames);
    assert.ok(shareNear(await canvasPixels(page), kRed, 40) < 0.01, 'the sample maps have no such red');
    await page.locator('#maps-input').setInputFiles(ownMaps(513, kRed));
    // The program starts again over the maps, and asks again.
    await answer(page, 'No');
    await waitForFrames(page, kSettleFrames);
    assert.ok(shareNear(await canvasPixels(page), kRed, 40) > 0.3, 'the terrain takes the map\'s red');
    assert.match(await page.locator('#maps-name').textContent(), /height\.bmp and color\.bmp/);
  });
});

test('paintscape: No opens it, and the watercolour capture covers the window', async () => {
  await withPage('paintscape.html', async page => {
    await page.locator('#dialog .caption').waitFor({ state: 'visible', timeout: 30000 });
    assert.equal(await page.locator('#dialog .text').textContent(), 'Fullscreen?');
    assert.equal(await page.locator('#dialog .caption').textContent(),
      'Brindlemark 100% shaderfree 100% non 3d ^^');
    await answer(page, 'No');
    await waitForFrames(page, kSettleFrames);
    const picture = await canvasPixels(page);
    assert.equal(picture.width, 800);
    assert.equal(picture.height, 600);
    // The 512 x 512 capture is painted over the whole window: terrain reaches its right edge and
    // top band too, far outside the lower-left square it was drawn in, and nothing stays black.
    assert.ok(shareNear(picture, [0, 0, 0], 8) < 0.01, 'no black left');
    const sky = [179, 179, 204];
    assert.ok(shareNear(picture, sky, 6) < 0.5, 'terrain covers much of the window');
    for (const [x, y] of [[790, 300], [790, 550], [700, 20]]) {
      const [r, g, b] = pixelAt(picture, x, y);
      assert.ok(r + g + b > 0, `pixel (${x}, ${y}) outside the capture's square is painted`);
    }
    frameRates.paintscape = await framesPerSecond(page);
  });
});

test('flyscape: holding W flies forward, F12 downloads a PNG, maps chosen on the page are flown', async () => {
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').click();
    const still = await canvasPixels(page);
    await page.waitForTimeout(500);
    assert.equal(differingPixels(still, await canvasPixels(page)), 0, 'without input the picture stays');
    await page.keyboard.down('w');
    await page.waitForTimeout(1500);
    await page.keyboard.up('w');
    const flown = await canvasPixels(page);
    assert.ok(differingPixels(still, flown) > flown.width * flown.height / 10, 'W changed the picture');

    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    assert.match(download.suggestedFilename(), /^flyscape-\d{8}-\d{6}\.png$/);
    const shot = decodePng(readFileSync(await download.path()));
    assert.equal(shot.width, 1024);
    assert.equal(shot.height, 640);

    frameRates.flyscape = await framesPerSecond(page);

    await page.locator('#maps-input').setInputFiles(ownMaps(64, kRed));
    await page.locator('#messages li', { hasText: 'flying /dropped/1/height.bmp' }).waitFor({ timeout: 10000 });
    const status = await runStatus(page);
    await waitForFrames(page, status.framesShown + kSettleFrames);
    assert.ok(shareNear(await canvasPixels(page), kRed, 60) > 0.2, 'the ground takes the chosen map\'s red');
  });
});

test('flyscape: F9 records a path file to download, which the replay button flies', async () => {
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').click();
    await page.keyboard.press('F9');
    await page.keyboard.down('d');
    await page.waitForTimeout(800);
    await page.keyboard.up('d');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F9')]);
    assert.match(download.suggestedFilename(), /^flyscape-\d{8}-\d{6}\.path$/);
    const path = readFileSync(await download.path());
    await page.locator('#replay-input').setInputFiles({ name: 'flight.path', mimeType: 'text/plain', buffer: path });
    await page.locator('#messages li', { hasText: 'the replay has ended' }).waitFor({ timeout: 60000 });
  });
});

test('flyscape: the voxel look lies over the canvas as pixels, the watercolour look is the canvas\'s', async () => {
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    const boxes = () => page.evaluate(() => {
      const over = document.getElementById('canvas-pixels');
      return {
        shown: !!over && over.style.display !== 'none',
        over: over && over.getBoundingClientRect().toJSON(),
        canvas: document.getElementById('canvas').getBoundingClientRect().toJSON(),
      };
    });
    // The first frames may show the maps being read, on the canvas itself.
    await page.waitForFunction(() => document.getElementById('canvas-pixels')?.style.display === 'block', null,
      { timeout: 30000 });
    const voxel = await boxes();
    assert.ok(voxel.shown, 'the voxel look is shown as pixels over the canvas');
    assert.deepEqual(voxel.over, voxel.canvas, 'exactly over it');
    const pixels = await canvasPixels(page);
    await page.locator('#canvas').click();
    await page.keyboard.press('Tab');
    const status = await runStatus(page);
    await waitForFrames(page, status.framesShown + kSettleFrames);
    assert.equal((await boxes()).shown, false, 'the watercolour look is drawn with WebGL, on the canvas itself');
    const painted = await canvasPixels(page);
    assert.ok(differingPixels(pixels, painted) > painted.width * painted.height / 4, 'and the canvas shows it');
  });
});

test('flyscape: ?classic&frame=135&horizon=30 holds voxelscape\'s frame 135, pixel for pixel', async () => {
  const capture = still('voxelscape-135.png');
  await withPage('flyscape.html?classic&frame=135&horizon=30', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').click();
    // The help over the picture goes away with H.
    await page.keyboard.press('h');
    const status = await runStatus(page);
    await waitForFrames(page, Math.max(136, status.framesShown + kSettleFrames));
    const held = await canvasPixels(page);
    assert.equal(held.width, capture.width);
    assert.equal(held.height, capture.height);
    assert.equal(differingPixels(held, capture), 0, 'the held frame equals gorsk-capture\'s still');
  });
});

test('voxelscape and paintscape hold frame 135 (?hold) as the capture tool renders it, until Escape', async () => {
  // voxelscape's picture is its points over the clear colour: pixel for pixel. paintscape's points
  // are captured and painted in layers that the browser filters and blends (the next test ties its
  // points to the desktop's pixel for pixel).
  const cases = [
    { address: 'voxelscape.html?hold=135&horizon=30', still: 'voxelscape-135.png', tolerance: 0 },
    { address: 'paintscape.html?hold=135', still: 'paintscape-135.png', tolerance: kPaintLayers },
  ];
  for (const c of cases) {
    const capture = still(c.still);
    await withPage(c.address, async page => {
      await waitForFrames(page, kHeldFramesShown);
      await page.waitForTimeout(kHoldWatchMilliseconds);
      assert.equal((await runStatus(page)).framesShown, kHeldFramesShown, `${c.address} holds its frame`);
      const held = await canvasPixels(page);
      assert.equal(held.width, capture.width);
      assert.equal(held.height, capture.height);
      assert.equal(differingPixels(held, capture, c.tolerance), 0,
        `${c.address} equals gorsk-capture's still within ${c.tolerance} per channel`);
      await page.keyboard.press('Escape');
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
      assert.equal((await runStatus(page)).exitStatus, 0);
    });
  }
});

test('paintscape\'s held frame 135 equals flyscape\'s watercolour classic view of it, pixel for pixel', async () => {
  // Both paint their captured terrain alike in this browser; flyscape draws its terrain with its own
  // point sink, which the desktop tests tie to paintscape's OpenGL points pixel for pixel.
  let painted;
  await withPage('paintscape.html?hold=135', async page => {
    await waitForFrames(page, kHeldFramesShown);
    painted = await canvasPixels(page);
  });
  await withPage('flyscape.html?classic&frame=135&size=800x600', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').click();
    // The help goes with H, and Tab gives the watercolour look.
    await page.keyboard.press('h');
    await page.keyboard.press('Tab');
    const status = await runStatus(page);
    await waitForFrames(page, Math.max(kHeldFramesShown, status.framesShown + kSettleFrames));
    const flown = await canvasPixels(page);
    assert.equal(flown.width, painted.width);
    assert.equal(flown.height, painted.height);
    assert.equal(differingPixels(flown, painted), 0, 'flyscape\'s watercolour frame equals paintscape\'s');
  });
});

test('frames per second in headless chromium (figures, not checked)', () => {
  for (const [program, rate] of Object.entries(frameRates)) {
    console.log(`frames per second: ${program} ${rate.toFixed(1)}`);
  }
});
