// The pages' frames per second in headless chromium, for sites served side by side (a build before
// a change and one after, say), measured in turn page by page and round by round so that the
// machine's load falls on each alike; chromium may be held to some processors (taskset).
//   node tests/web/frame_rates.mjs [--rounds N] [--processors LIST] URL...
// Prints each page's median over the rounds for each site, and every round's figure. A figure is
// the frames a run showed (the page's frame counter) over 4 seconds, after it has settled; the
// browser shows at most one frame per display refresh (60 a second headless).
import { mkdtempSync, writeFileSync, chmodSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, runStatus, waitForFrames, answer } from './support.mjs';

// How long a run settles, and how long its frames are counted.
const kSettleMilliseconds = 500;
const kCountMilliseconds = 4000;
const kPages = ['voxelscape.html', 'paintscape.html', 'flyscape.html'];

const words = process.argv.slice(2);
let rounds = 3;
let processors = null;
const sites = [];
for (let i = 0; i < words.length; ++i) {
  if (words[i] === '--rounds') {
    rounds = Number(words[++i]);
  } else if (words[i] === '--processors') {
    processors = words[++i];
  } else {
    sites.push(words[i]);
  }
}
if (sites.length === 0 || !(rounds >= 1) || (processors !== null && !/^[\d,-]+$/.test(processors))) {
  console.error('usage: node tests/web/frame_rates.mjs [--rounds N] [--processors LIST] URL...');
  process.exit(2);
}

// chromium itself, or a script that starts it on the processors given.
const folder = mkdtempSync(join(tmpdir(), 'frame-rates-'));
let executable = '/usr/bin/chromium';
if (processors !== null) {
  executable = join(folder, 'chromium');
  writeFileSync(executable, `#!/bin/sh\nexec taskset -c ${processors} /usr/bin/chromium "$@"\n`);
  chmodSync(executable, 0o755);
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const chromium = await launchBrowser(executable);
const figures = new Map();
try {
  for (let round = 0; round < rounds; ++round) {
    for (const address of kPages) {
      for (const site of sites) {
        const opened = await openPage(chromium.browser, new URL(address, site).href);
        if (address !== 'flyscape.html') {
          await answer(opened.page, 'No');
        }
        await waitForFrames(opened.page, 10);
        await opened.page.waitForTimeout(kSettleMilliseconds);
        const first = (await runStatus(opened.page)).framesShown;
        const start = Date.now();
        await opened.page.waitForTimeout(kCountMilliseconds);
        const last = (await runStatus(opened.page)).framesShown;
        const key = `${address} ${site}`;
        figures.set(key, [...(figures.get(key) || []), (last - first) / ((Date.now() - start) / 1000)]);
        await opened.close();
      }
    }
  }
} finally {
  await chromium.close();
  rmSync(folder, { recursive: true, force: true });
}
console.log(`frames per second, chromium on ${processors === null ? 'every processor' : 'processors ' + processors}:`);
for (const [key, values] of figures) {
  console.log(`  ${key}  median ${median(values).toFixed(1)}  (${values.map(v => v.toFixed(1)).join(', ')})`);
}
