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
  differingPixels, bitmap, png, finger, kPhone,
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

// Opens a page (in a context of the options given: a phone's, say), runs body(page), then checks
// the page said no error meanwhile.
async function withPage(address, body, contextOptions = {}) {
  const opened = await openPage(chromium.browser, address, contextOptions);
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

// The same as PNG pictures.
function pngMaps(side, colour) {
  return [
    { name: 'height.png', mimeType: 'image/png', buffer: png(side, side, () => [40, 40, 40]) },
    { name: 'colour.png', mimeType: 'image/png', buffer: png(side, side, () => colour) },
  ];
}

// The canvas's picture once the run has shown kSettleFrames more frames.
async function settledPicture(page) {
  const status = await runStatus(page);
  await waitForFrames(page, status.framesShown + kSettleFrames);
  return canvasPixels(page);
}

// The live region's words: what a screen reader is told last.
function announced(page) {
  return page.locator('#announcer').textContent();
}

// The first words flyscape's window was given to show (over the picture) that hold the text,
// once there are some.
async function windowWords(page, text) {
  const handle = await page.waitForFunction(
    part => GorskPage.status().windowWords.find(words => words.includes(part)), text, { timeout: 10000 });
  return handle.jsonValue();
}

// Every button of the page whose label does not fit it (wider than the button shows), by label.
function clippedButtons(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('button'))
    .filter(button => button.offsetParent !== null && button.scrollWidth > button.clientWidth)
    .map(button => button.textContent));
}

// The title bar's width and the picture's (its stage, border and all), in CSS pixels.
async function titleAndPictureWidths(page) {
  const title = await page.locator('#title').boundingBox();
  const stage = await page.locator('#stage').boundingBox();
  return [title.width, stage.width];
}

const kRed = [230, 20, 20];
const frameRates = {};

test('every page loads without an error', async () => {
  for (const address of ['index.html', 'voxelscape.html', 'paintscape.html', 'flyscape.html']) {
    await withPage(address, async page => {
      if (address === 'index.html') {
        assert.match(await page.locator('body').textContent(), /keyboard and a mouse[^]*touch screen[^]*End button/,
          'the landing page says what controls there are');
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
    for (const id of ['stage', 'title', 'choose-maps', 'choose-replay', 'messages']) {
      assert.equal(await opened.page.locator('#' + id).isVisible(), false, `no empty window or dead control (#${id})`);
    }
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

test('voxelscape and paintscape: your own bitmaps through the page\'s file input, without the question again; other pictures refused', async () => {
  for (const program of ['voxelscape', 'paintscape']) {
    await withPage(`${program}.html`, async page => {
      await answer(page, 'No');
      await waitForFrames(page, kSettleFrames);
      assert.ok(shareNear(await canvasPixels(page), kRed, 40) < 0.01, 'the sample maps have no such red');
      // PNG pictures, which the programs do not read, are refused in the page's words.
      await page.locator('#maps-input').setInputFiles(pngMaps(513, kRed));
      const refusal = page.locator('#messages li', { hasText: 'height.png is a PNG picture' });
      await refusal.waitFor({ timeout: 10000 });
      assert.match(await refusal.textContent(),
        new RegExp(`^page: height\\.png is a PNG picture, and ${program} reads Windows bitmaps \\(\\.bmp\\) only; still flying the sample maps$`));
      assert.match(await page.locator('#maps-name').textContent(), /sample maps/);
      assert.equal((await runStatus(page)).running, true, 'the run goes on');
      // Bitmaps: the program starts again over them, without asking "Fullscreen?" again.
      const runs = (await runStatus(page)).runs;
      await page.locator('#maps-input').setInputFiles(ownMaps(513, kRed));
      await page.waitForFunction(before => GorskPage.status().runs > before, runs);
      await waitForFrames(page, kSettleFrames);
      assert.equal(await page.locator('#dialog').isVisible(), false, 'no question');
      assert.ok(shareNear(await canvasPixels(page), kRed, 60) > 0.3, 'the terrain takes the map\'s red');
      assert.match(await page.locator('#maps-name').textContent(), /height\.bmp and color\.bmp/);
      // A bitmap cut short is taken as the desktop takes it, flat ground, with the reason in the
      // page's words: no folder of the page's own, no desktop tool.
      const [height, color] = ownMaps(513, kRed);
      await page.locator('#maps-input').setInputFiles([{ ...height, buffer: height.buffer.subarray(0, 4000) }, color]);
      const unreadable = page.locator('#messages li', { hasText: 'cannot be read' });
      await unreadable.waitFor({ timeout: 10000 });
      assert.match(await unreadable.textContent(),
        new RegExp(`^${program}: height\\.bmp among the maps chosen on the page cannot be read \\(.+\\), so the ground is flat at height 255 \\(choose two Windows bitmaps \\(\\.bmp\\) on the page\\)$`));
      assert.doesNotMatch(await page.locator('#messages').textContent(), /\/maps|gorsk-mapcheck/);
    });
  }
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
    // The message names the download, not where the program wrote it.
    await page.locator('#messages li', { hasText: `screenshot downloaded as ${download.suggestedFilename()}` })
      .waitFor({ timeout: 10000 });
    assert.equal(await windowWords(page, 'screenshot'), `screenshot downloaded as ${download.suggestedFilename()}`,
      'the picture\'s notice names the download too');

    frameRates.flyscape = await framesPerSecond(page);

    await page.locator('#maps-input').setInputFiles(ownMaps(64, kRed));
    await page.locator('#messages li', { hasText: 'flyscape: flying height.bmp and color.bmp' }).waitFor({ timeout: 10000 });
    assert.match(await page.locator('#maps-name').textContent(), /your maps: height\.bmp and color\.bmp/);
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
    // The messages speak of the download, not of where the program wrote the file.
    await page.locator('#messages li', { hasText: 'recording the flight (F9 again stops and downloads it)' })
      .waitFor({ timeout: 10000 });
    await page.locator('#messages li', { hasText: `flight recorded and downloaded as ${download.suggestedFilename()}` })
      .waitFor({ timeout: 10000 });
    await page.locator('#replay-input').setInputFiles({ name: 'flight.path', mimeType: 'text/plain', buffer: path });
    await page.locator('#messages li', { hasText: 'flyscape: replaying flight.path' }).waitFor({ timeout: 10000 });
    await page.locator('#messages li', { hasText: 'the replay has ended' }).waitFor({ timeout: 60000 });
    assert.doesNotMatch(await page.locator('#messages').textContent(), /\/shots|\/dropped/);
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
    // T switches the look in a browser, where Tab moves the focus.
    await page.keyboard.press('t');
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
    // The help goes with H, and T gives the watercolour look.
    await page.keyboard.press('h');
    await page.keyboard.press('t');
    const status = await runStatus(page);
    await waitForFrames(page, Math.max(kHeldFramesShown, status.framesShown + kSettleFrames));
    const flown = await canvasPixels(page);
    assert.equal(flown.width, painted.width);
    assert.equal(flown.height, painted.height);
    assert.equal(differingPixels(flown, painted), 0, 'flyscape\'s watercolour frame equals paintscape\'s');
  });
});

test('flyscape: a refused choice of maps or flight leaves the flight and the page as they were, and "Start again" always starts', async () => {
  // A text file named as a PNG height map, and a pair too small to fly.
  const cases = [
    { files: [{ name: 'height.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all\n') },
      { name: 'colour.png', mimeType: 'image/png', buffer: png(64, 64, () => [0, 0, 255]) }], refused: /height\.png/ },
    { files: ownMaps(32, [0, 0, 255]), refused: /height\.bmp: .*32 x 32/ },
  ];
  for (const c of cases) {
    await withPage('flyscape.html', async page => {
      await waitForFrames(page, kSettleFrames);
      await page.locator('#maps-input').setInputFiles(ownMaps(64, kRed));
      await page.locator('#messages li', { hasText: 'flying height.bmp and color.bmp' }).waitFor({ timeout: 10000 });
      await page.locator('#maps-input').setInputFiles(c.files);
      const refusal = page.locator('#messages li', { hasText: 'still flying' });
      await refusal.waitFor({ timeout: 10000 });
      assert.match(await refusal.textContent(), c.refused);
      assert.doesNotMatch(await refusal.textContent(), /\/dropped|\/maps/, 'the chosen files by their own names');
      assert.match(await announced(page), /still flying/, 'the refusal is announced');
      // The notice over the picture says what the message list says, in the same words.
      const notice = await windowWords(page, 'still flying');
      assert.equal('flyscape: ' + notice, await refusal.textContent());
      assert.doesNotMatch(notice, /\/dropped|\/maps|\/shots/, 'the notice names the chosen files by their own names');
      assert.match(await page.locator('#maps-name').textContent(), /your maps: height\.bmp and color\.bmp/,
        'the page names the maps still flown');
      // A recorded flight that is no flight is refused while the flight goes on.
      await page.locator('#replay-input').setInputFiles({ name: 'broken.path', mimeType: 'text/plain',
        buffer: Buffer.from('256 256 not-a-number\n') });
      await page.locator('#messages li', { hasText: 'the flight goes on' }).waitFor({ timeout: 10000 });
      assert.match(await windowWords(page, 'the flight goes on'), /^broken\.path:1: /, 'the flight by its own name');
      assert.equal((await runStatus(page)).running, true, 'the program still runs');
      // Escape, then "Start again": a new run over the maps last flown.
      await page.locator('#canvas').focus();
      await page.keyboard.press('Escape');
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
      assert.equal((await runStatus(page)).exitStatus, 0);
      assert.match(await announced(page), /flyscape has ended\./, 'the end is announced');
      await page.locator('#start-again').click();
      await waitForFrames(page, kSettleFrames);
      const status = await runStatus(page);
      assert.equal(status.running, true, 'Start again started it');
      await page.locator('#canvas').focus();
      await page.keyboard.press('h');
      assert.ok(shareNear(await settledPicture(page), kRed, 60) > 0.2, 'the new run flies the maps last flown');
    });
  }
  // Maps chosen once the program has ended start it over the maps last flown, and it takes them.
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').focus();
    await page.keyboard.press('Escape');
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
    await page.locator('#maps-input').setInputFiles(pngMaps(64, kRed));
    await page.locator('#messages li', { hasText: 'flying height.png and colour.png' }).waitFor({ timeout: 10000 });
    assert.equal((await runStatus(page)).running, true);
    assert.match(await page.locator('#maps-name').textContent(), /your maps: height\.png and colour\.png/);
  });
});

test('flyscape: options in the address it refuses are told in the address\'s words, and "Start again" runs without them', async () => {
  await withPage('flyscape.html?size=0x0', async page => {
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 30000 });
    const refusal = page.locator('#messages li', { hasText: 'bad value' });
    assert.match(await refusal.textContent(), /^flyscape: bad value for \?size=: 0x0 /);
    assert.doesNotMatch(await page.locator('#messages').textContent(), /--help|--size/);
    assert.match(await page.locator('#ended-text').textContent(), /Start again runs it without the address's options/);
    await page.locator('#start-again').click();
    await waitForFrames(page, kSettleFrames);
    assert.equal((await runStatus(page)).running, true);
    assert.equal((await canvasPixels(page)).width, 1024, 'the window of its own size');
  });
});

test('flyscape: P shows the programs\' own view of the maps chosen on the page', async () => {
  // Bitmaps, as the programs read theirs, and PNG pictures.
  for (const maps of [ownMaps(513, kRed), pngMaps(513, kRed)]) {
    await withPage('flyscape.html', async page => {
      await waitForFrames(page, kSettleFrames);
      await page.locator('#canvas').click();
      await page.keyboard.press('h');
      await page.locator('#maps-input').setInputFiles(maps);
      await page.locator('#messages li', { hasText: `flying ${maps[0].name} and ${maps[1].name}` })
        .waitFor({ timeout: 10000 });
      await page.locator('#canvas').focus();
      await page.keyboard.press('p');
      const classic = await settledPicture(page);
      // The programs' own picture over the chosen maps: their sky and the chosen red ground.
      assert.ok(shareNear(classic, kRed, 60) > 0.2, `the classic view takes ${maps[1].name}'s red`);
      assert.ok(shareNear(classic, [178, 178, 204], 2) > 0.05, 'voxelscape\'s sky shows');
    });
  }
});

test('flyscape flies on a phone: a finger dragged on the picture looks, the buttons below it fly, End ends it', async () => {
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    const pad = page.locator('#touch-pad');
    assert.equal(await pad.isVisible(), true, 'the touch screen gets flying buttons');
    assert.deepEqual(await page.locator('#touch-pad button').allTextContents(),
      ['Forward', 'Back', 'Turn left', 'Turn right', 'Climb', 'Sink', 'Other look', 'Own view', 'Help']);
    assert.deepEqual(await clippedButtons(page), [], 'every button shows its whole label');
    const [titleWidth, pictureWidth] = await titleAndPictureWidths(page);
    assert.equal(titleWidth, pictureWidth, 'the title bar is as wide as the picture');
    const hand = await finger(page);
    const box = await page.locator('#canvas').boundingBox();
    // The keys' list over the picture goes with a tap on Help, and comes back with another.
    const helped = await settledPicture(page);
    await page.locator('#touch-pad button', { hasText: 'Help' }).tap();
    const before = await settledPicture(page);
    assert.ok(differingPixels(helped, before) > before.width * before.height / 20, 'Help hid the keys\' list');
    await page.locator('#touch-pad button', { hasText: 'Help' }).tap();
    assert.equal(differingPixels(helped, await settledPicture(page)), 0, 'Help showed it again');
    await page.locator('#touch-pad button', { hasText: 'Help' }).tap();
    assert.equal(differingPixels(before, await settledPicture(page)), 0, 'and hid it again');
    await page.waitForTimeout(300);
    assert.equal(differingPixels(before, await canvasPixels(page)), 0, 'without a touch the picture stays');
    // A drag of 150 CSS pixels across the picture turns the view.
    const y = box.y + box.height / 2;
    await hand.down(box.x + box.width * 0.2, y);
    for (let step = 1; step <= 10; ++step) {
      await hand.move(box.x + box.width * 0.2 + step * 15, y);
      await page.waitForTimeout(30);
    }
    await hand.up();
    const looked = await settledPicture(page);
    assert.ok(differingPixels(before, looked) > looked.width * looked.height / 10, 'the drag turned the view');
    // Holding Forward flies forward.
    const forward = await page.locator('#touch-pad button', { hasText: 'Forward' }).boundingBox();
    await hand.down(forward.x + forward.width / 2, forward.y + forward.height / 2);
    await page.waitForTimeout(1500);
    await hand.up();
    const flown = await settledPicture(page);
    assert.ok(differingPixels(looked, flown) > flown.width * flown.height / 10, 'Forward flew');
    await page.waitForTimeout(300);
    assert.equal(differingPixels(flown, await canvasPixels(page)), 0, 'Forward let go stops the flight');
    // End, tapped, ends the program.
    await page.locator('#end').tap();
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
    assert.equal((await runStatus(page)).exitStatus, 0);
  }, kPhone);
});

test('voxelscape on a phone: the horizon follows a finger, and End ends it (paintscape too)', async () => {
  await withPage('voxelscape.html', async page => {
    await page.locator('#dialog button', { hasText: 'No' }).tap();
    await waitForFrames(page, kSettleFrames);
    const hand = await finger(page);
    const box = await page.locator('#canvas').boundingBox();
    const rowAt = row => box.y + (row + 0.5) * box.height / 480;
    const skylineWithFingerAt = async row => {
      await hand.down(box.x + box.width / 2, rowAt(row));
      await hand.up();
      const picture = await settledPicture(page);
      return skyline(picture, pixelAt(picture, 320, 470));
    };
    const high = await skylineWithFingerAt(4);
    const low = await skylineWithFingerAt(84);
    assert.ok(Math.abs(low - high) > 30, `the skyline moved ${low - high} rows between finger rows 4 and 84`);
    assert.deepEqual(await clippedButtons(page), [], 'every button shows its whole label');
    // The title bar keeps to the picture's width, upright and turned (where the picture is drawn
    // smaller than the page's buttons are wide).
    for (const size of [kPhone.viewport, { width: kPhone.viewport.height, height: kPhone.viewport.width }]) {
      await page.setViewportSize(size);
      const [titleWidth, pictureWidth] = await titleAndPictureWidths(page);
      assert.equal(titleWidth, pictureWidth, `the title bar is as wide as the picture at ${size.width} x ${size.height}`);
      assert.ok(pictureWidth < size.width, 'the picture lies within the screen');
    }
    await page.locator('#end').tap();
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
    assert.equal((await runStatus(page)).exitStatus, 0);
  }, kPhone);
  await withPage('paintscape.html', async page => {
    await page.locator('#dialog button', { hasText: 'No' }).tap();
    await waitForFrames(page, kSettleFrames);
    await page.locator('#end').tap();
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
  }, kPhone);
});

test('keyboard and screen readers: the dialog takes the focus and gives it back, Tab leaves the picture, messages and the end are announced', async () => {
  await withPage('voxelscape.html', async page => {
    const dialog = page.getByRole('dialog', { name: 'Voxel' });
    await dialog.waitFor({ timeout: 30000 });
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Yes', 'the focus is in the dialog');
    assert.match(await announced(page), /^Voxel: Fullscreen\?$/);
    // Tab goes round the dialog's buttons; it does not leave it.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'No');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Yes');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await waitForFrames(page, kSettleFrames);
    const canvas = page.getByRole('application', { name: 'voxelscape\'s picture' });
    assert.equal(await canvas.evaluate(node => node === document.activeElement), true, 'the focus is back on the picture');
    assert.match(await canvas.textContent(), /voxelscape's picture/, 'the canvas has words for a browser that cannot show it');
    // While it runs, Tab reaches the page's buttons and links; the program goes on.
    const reached = [];
    for (let i = 0; i < 2; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.textContent.trim()));
    }
    assert.deepEqual(reached, ['End (Escape)', 'Choose maps…']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await canvas.evaluate(node => node === document.activeElement), true, 'Shift+Tab comes back to it');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'all three programs');
    const status = await runStatus(page);
    assert.equal(status.running, true);
    await waitForFrames(page, status.framesShown + kSettleFrames);
    // A message and the end reach the live region.
    await page.locator('#maps-input').setInputFiles(pngMaps(64, kRed));
    await page.locator('#messages li', { hasText: 'PNG picture' }).waitFor({ timeout: 10000 });
    assert.match(await announced(page), /height\.png is a PNG picture/);
    await page.keyboard.press('Escape');
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 10000 });
    assert.match(await announced(page), /^voxelscape has ended\.$/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'start-again');
  });
});

test('flyscape: Tab leaves the picture without switching the look, and the page\'s controls and messages lie in a 1280 x 800 window', async () => {
  await withPage('flyscape.html', async page => {
    await waitForFrames(page, kSettleFrames);
    await page.locator('#canvas').click();
    await page.keyboard.press('h');
    const before = await settledPicture(page);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'end');
    // Keys pressed on the page's buttons are not the program's.
    await page.keyboard.down('w');
    await page.waitForTimeout(500);
    await page.keyboard.up('w');
    assert.equal(differingPixels(before, await settledPicture(page)), 0, 'neither Tab nor W on a button changed the picture');
    for (const id of ['canvas', 'end', 'choose-maps', 'choose-replay', 'maps-name', 'messages']) {
      const box = await page.locator('#' + id).boundingBox();
      assert.ok(box && box.y >= 0 && box.y + Math.min(box.height, 40) <= 800, `#${id} lies above the fold`);
    }
  }, { viewport: { width: 1280, height: 800 } });
});

test('frames per second in headless chromium (figures, not checked)', () => {
  for (const [program, rate] of Object.entries(frameRates)) {
    console.log(`frames per second: ${program} ${rate.toFixed(1)}`);
  }
});
