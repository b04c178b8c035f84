// The page's CPU time next to the floor's (floor.html: the same canvas and
// enlargement, a changing 320x240 picture put on it at each 33 ms grid point,
// a looping buffer played through Web Audio), in one headless Chromium,
// driven through the DevTools protocol. Each round plays both pages one after
// the other for the same time (the order alternating between rounds), one tab
// open at a time, and reads the CPU time over that span: the renderer
// processes' (SystemInfo.getProcessInfo), the page's main thread
// (Performance.getMetrics TaskDuration) and all Chromium processes'. Prints
// each round and the medians with their ratios (ours / floor). The goal is at
// most 1.10 x the floor for the renderer and the main thread; the checks fail
// only far above it, as CPU time on a shared machine is noisy: the main
// thread's ratio, the smaller figure that also carries the program's own
// drawing of each frame, varied between 1.2 and 2.7 from round to round on
// a loaded 2-core machine.
//   node cpu_floor.mjs SITE_URL
//   VIRL_CPU_ROUNDS (default 3), VIRL_CPU_SECONDS (default 20)
// Ends with "N passed, N failed".
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, mainThreadSeconds, openMeasuredTab, processCpuSeconds } from '../../tests/web/chromium.mjs';

const [siteUrl] = process.argv.slice(2);
if (!siteUrl) {
  console.error('usage: node cpu_floor.mjs SITE_URL');
  process.exit(2);
}
const rounds = Number(process.env.VIRL_CPU_ROUNDS || 3);
const seconds = Number(process.env.VIRL_CPU_SECONDS || 20);
const kGoalRatio = 1.10, kFailRatio = 2.5, kFailRatioMain = 4.0;
const kSettleMs = 2000;  // after the start, before measuring
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// floor.html from this folder, on a port of its own.
const floorHtml = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor.html'));
const server = http.createServer((request, response) => {
  if (request.url === '/floor.html') {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(floorHtml);
  } else {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const floorUrl = `http://127.0.0.1:${server.address().port}/floor.html`;

const browser = await launchChromium();
const browserSession = await browser.target().createCDPSession();
// Only the measured tab stays open.
const [blank] = await browser.pages();

// Opens one page, starts it, lets it settle and measures; shares of one core.
async function measure(which) {
  const { page, errors } = await openMeasuredTab(browser, blank);
  if (which === 'floor') {
    await page.goto(floorUrl);
    await page.click('#start');
  } else {
    // Steady play: the page's one-time preparation of seeks (the first
    // seconds of a run, its cost over the whole show measured apart by
    // seek_cpu.mjs) is left out, so that the span measures what every frame
    // costs, as it does once the preparation is done.
    // The page's hook (window.virlHook) turns the preparation off and tells
    // of the music's start and of each frame drawn.
    await page.goto(siteUrl + 'index.html');
    await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
    await page.evaluate(() => {
      window.measured = { music: false, frames: 0 };
      virlHook.setPrepare(false);
      virlHook.listen((event, detail) => {
        if (event === 'play' && !detail.paused) measured.music = true;
        else if (event === 'frame') measured.frames += 1;
      });
    });
    await page.click('#start');
    await page.waitForFunction(() => measured.music && measured.frames > 0, { timeout: 60000, polling: 100 });
  }
  await sleep(kSettleMs);
  const session = await page.target().createCDPSession();
  await session.send('Performance.enable');
  const frames = () => page.evaluate(() => (window.floorStats ? floorStats.frames : measured.frames));
  // The program's own drawing, ours only: its time in turns less the time
  // spent presenting (every page showing a picture pays for handing it over).
  const turnsMs = () => page.evaluate(() => (window.floorStats ? 0 : virlHook.measures().turnsMs - virlHook.measures().presentMs));
  const turns0 = await turnsMs();
  const f0 = await frames();
  const cpu0 = await processCpuSeconds(browserSession);
  const main0 = await mainThreadSeconds(session);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const cpu1 = await processCpuSeconds(browserSession);
  const main1 = await mainThreadSeconds(session);
  const span = (Date.now() - t0) / 1000;
  const f1 = await frames();
  const turns1 = await turnsMs();
  await page.close();
  return {
    renderer: ((cpu1.renderer || 0) - (cpu0.renderer || 0)) / span,
    main: (main1 - main0) / span,
    all: (cpu1.all - cpu0.all) / span,
    fps: (f1 - f0) / span,
    turns: (turns1 - turns0) / 1000 / span,
    errors,
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percent = (share) => `${(share * 100).toFixed(1)} %`;
const describe = (m) => `renderer ${percent(m.renderer)}, main thread ${percent(m.main)}, ` +
  `all processes ${percent(m.all)}, ${m.fps.toFixed(1)} frames/s` + (m.turns ? `, program's drawing ${percent(m.turns)}` : '');

const results = { ours: [], floor: [] };
for (let round = 0; round < rounds; ++round) {
  for (const which of round % 2 ? ['ours', 'floor'] : ['floor', 'ours']) {
    const m = await measure(which);
    results[which].push(m);
    console.log(`round ${round + 1} ${which.padEnd(5)}: ${describe(m)}`);
  }
}
await browser.close();
server.close();

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed += 1;
  else failed += 1;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const ratios = {};
for (const key of ['renderer', 'main', 'all']) {
  // The ratio of each round, and the median of those.
  ratios[key] = median(results.ours.map((m, i) => m[key] / results.floor[i][key]));
}
const mid = (which, key) => percent(median(results[which].map((m) => m[key])));
console.log(`median ours : renderer ${mid('ours', 'renderer')}, main thread ${mid('ours', 'main')}, ` +
  `all ${mid('ours', 'all')}`);
console.log(`median floor: renderer ${mid('floor', 'renderer')}, main thread ${mid('floor', 'main')}, ` +
  `all ${mid('floor', 'all')}`);
// The program's own drawing of each frame, which the floor does not do, sets
// the least ratio any page of ours could reach: the floor plus the drawing.
const turns = median(results.ours.map((m) => m.turns));
const least = (key) => median(results.floor.map((m) => (m[key] + turns) / m[key]));
console.log(`the program's drawing: ${percent(turns)}; the floor plus the drawing alone: ` +
  `${least('renderer').toFixed(2)} x (renderer), ${least('main').toFixed(2)} x (main thread)`);
const verdict = (r) => `${r.toFixed(2)} x the floor (goal ${kGoalRatio.toFixed(2)}: ${r <= kGoalRatio ? 'met' : 'missed'})`;
check('renderer CPU next to the floor', ratios.renderer <= kFailRatio, verdict(ratios.renderer));
check('main thread CPU next to the floor', ratios.main <= kFailRatioMain, verdict(ratios.main));
console.log(`all Chromium processes: ${ratios.all.toFixed(2)} x the floor`);
const errors = [...results.ours, ...results.floor].flatMap((m) => m.errors);
check('no page errors while measuring', errors.length === 0, errors.slice(0, 3).join(' | '));
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
