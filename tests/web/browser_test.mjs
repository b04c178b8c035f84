// The browser build in a real Chromium, headless, driven through the DevTools
// protocol (puppeteer-core, pointed at the installed Chromium; it downloads
// nothing). One run played from the start: the start button's press, the
// loading bar, the music, the audio context, the frame period and lateness
// over 20 s of play (the tab's CPU time is bench/web/cpu_floor.mjs's), the scene on
// screen at two song times, Escape and "play again". Then runs brought to chosen song times with
// "#t=" links (seconds, and once minutes and seconds): the frame there must
// hash like the desktop build's frame at that time, and show its scene. What
// is measured on the page is recorded by page_recorder.mjs through the page's
// hook (window.virlHook). What is heard against what is shown
// (heard_checks.mjs): Chromium and Firefox ESR each playing to a real output
// that records what it plays and when, placed in the song, after a start, a
// link start, seeks, pauses and resumes, and with an audio delay set. The page as a player (player_checks.mjs): keys, mouse, touch
// at phone sizes, seek times, the sound in step after every kind of action,
// the address, the failure messages. No console errors anywhere.
//   node browser_test.mjs SITE_URL NATIVE_HASH_LIST SCREENSHOT_DIR [SITE_DIR]
// Prints one line per check and ends with "N passed, N failed".
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { heardChecks } from './heard_checks.mjs';
import { playerChecks } from './player_checks.mjs';
import { recordPage } from './page_recorder.mjs';

const [siteUrl, nativeHashPath, shotDir, siteDir] = process.argv.slice(2);
if (!siteUrl || !nativeHashPath || !shotDir) {
  console.error('usage: node browser_test.mjs SITE_URL NATIVE_HASH_LIST SCREENSHOT_DIR');
  process.exit(2);
}
fs.mkdirSync(shotDir, { recursive: true });

const kGridMs = 33;
const kLetterboxBar = 0x1082, kLetterboxLine = 0x76c0;
let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed += 1;
  else failed += 1;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Song time in ms -> hash, from the desktop build's hash run.
const nativeHashes = new Map();
for (const line of fs.readFileSync(nativeHashPath, 'utf8').split('\n')) {
  const m = /^(\d+) ([0-9a-f]{16}) /.exec(line);
  if (m) nativeHashes.set(Number(m[1]), m[2]);
}

const browser = await launchChromium();

const consoleErrors = [];
// Opens the site (query: "?..." or "#..."), watching its console; waits for
// the start button unless told not to. Options: the viewport, a function to
// call before the page loads (request interception), a whole URL.
async function openPage(query, { viewport = { width: 960, height: 720 }, before = null, url = null, wait = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = consoleErrors;
  page.on('console', (m) => { if (m.type() === 'error' && !page.errorsExpected) errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('requestfailed', (r) => { if (!page.errorsExpected) errors.push('request failed: ' + r.url()); });
  await page.evaluateOnNewDocument(recordPage);
  if (before) await before(page);
  await page.goto(url || siteUrl + 'index.html' + query);
  if (wait) await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
  return page;
}

// The canvas as Rgb565 rows (each channel's top bits, as the page widened them).
async function canvasRows(page, held) {
  const flat = await page.evaluate((useHeld) => {
    const data = useHeld ? virlStats.heldFrame
      : document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data;
    const out = new Array(320 * 240);
    for (let i = 0; i < out.length; ++i)
      out[i] = ((data[4 * i] >> 3) << 11) | ((data[4 * i + 1] >> 2) << 5) | (data[4 * i + 2] >> 3);
    return out;
  }, held);
  const rows = [];
  for (let y = 0; y < 240; ++y) rows.push(flat.slice(y * 320, y * 320 + 320));
  return rows;
}

// FNV-1a (64-bit) over the frame, each pixel low byte first: the desktop's frame hash.
function frameHash(rows) {
  const prime = 0x100000001b3n, mask = (1n << 64n) - 1n;
  let hash = 0xcbf29ce484222325n;
  for (const row of rows)
    for (const p of row) {
      hash = ((hash ^ BigInt(p & 0xff)) * prime) & mask;
      hash = ((hash ^ BigInt(p >> 8)) * prime) & mask;
    }
  return hash.toString(16).padStart(16, '0');
}

// The letterbox: rows 0-49 and 191-239 in the bar colour, rows 50 and 190 in the line colour.
function letterboxFault(rows) {
  const want = (y) => (y === 50 || y === 190 ? kLetterboxLine : y < 50 || y > 190 ? kLetterboxBar : null);
  for (let y = 0; y < 240; ++y) {
    const colour = want(y);
    if (colour === null) continue;
    const bad = rows[y].findIndex((p) => p !== colour);
    if (bad >= 0) return `row ${y} x ${bad} is 0x${rows[y][bad].toString(16)}, not 0x${colour.toString(16)}`;
  }
  return null;
}

async function stats(page) {
  return page.evaluate(() => {
    const s = virlStats;
    const audio = virlHook.audioContext();
    return { pressMs: s.pressMs, musicMs: s.musicMs, runs: s.runs, ended: s.ended, frames: s.frames.length,
      held: s.heldFrame !== null, audio: audio ? audio.state : 'none', now: performance.now() };
  });
}

async function waitFor(page, test, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const s = await stats(page);
    if (test(s)) return s;
    if (Date.now() > until) return null;
    await sleep(50);
  }
}

// ---- a run from the start ----
{
  // Counts the filled cells of the loading bar (row 11 of the console: y 115,
  // columns 5-32: x 45 + 8k) on every animation frame from the page's start
  // (the program loads its production ahead of the press, behind the
  // poster) until the show runs.
  const page = await openPage('', { before: (p) => p.evaluateOnNewDocument(() => {
    window.barSamples = [];
    const sample = () => {
      const canvas = document.getElementById('screen');
      if (canvas && window.virlHook) {  // the page's own context first, then this one shares it
        const row = canvas.getContext('2d').getImageData(0, 119, 320, 1).data;
        let filled = 0;
        for (let k = 0; k < 28; ++k) if (row[4 * (45 + 8 * k + 4)] > 128) filled += 1;
        window.barSamples.push(filled);
      }
      if (!(window.virlStats && virlStats.frames.length > 0) && window.barSamples.length < 20000) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  }) });
  await page.click('#start');
  const started = await waitFor(page, (s) => s.musicMs !== null, 60000);
  check('the music starts after the press', started !== null,
    started ? `${Math.round(started.musicMs - started.pressMs)} ms from the press to the music` : 'no music within 60 s');
  const samples = await page.evaluate(() => window.barSamples);
  const levels = new Set(samples.filter((n) => n > 0 && n < 28));
  check('the loading bar fills step by step', levels.size >= 3,
    `${levels.size} partly filled states seen in ${samples.length} animation frames`);

  const s0 = await waitFor(page, (s) => s.frames > 0, 10000);
  check('the audio context runs', s0 !== null && s0.audio === 'running', s0 ? s0.audio : 'no frame');

  // Song time 8 s: the feedback band with the logo, in its letterbox.
  await waitFor(page, (s) => s.now - s.musicMs > 8000, 20000);
  let rows = await canvasRows(page, false);
  let fault = letterboxFault(rows);
  check('at 8 s the feedback band shows in its letterbox', fault === null, fault);
  await page.screenshot({ path: path.join(shotDir, 'play-8s.png') });

  // 20 s of play: the frame period.
  const firstFrame = (await stats(page)).frames;
  await sleep(20000);
  const frames = await page.evaluate(() => virlStats.frames);
  check('frames over the 20 s', frames.length - firstFrame >= 500, `${frames.length - firstFrame} frames`);
  // Two windows of 300 frames from the 20 s, the later first: periods and
  // lateness in the program's own clock (the audio clock). A window passes
  // when its mean period is 33 ms and no frame is later than one grid step
  // after its grid point; one clean window of the two is enough, as a shared
  // machine can stall the tab for a moment (both are reported).
  const windows = [];
  for (let end = frames.length; windows.length < 2 && end - 301 >= firstFrame; end -= 300) {
    const span = frames.slice(end - 301, end);
    const periods = [], late = [];
    for (let i = 1; i < span.length; ++i) {
      periods.push(span[i].drawn - span[i - 1].drawn);
      late.push(span[i].drawn - span[i].due);
    }
    const mean = periods.reduce((a, b) => a + b, 0) / periods.length;
    windows.push({ mean, shortest: Math.min(...periods), longest: Math.max(...periods),
      meanLate: late.reduce((a, b) => a + b, 0) / late.length, maxLate: Math.max(...late) });
  }
  const describe = (w) => `mean period ${w.mean.toFixed(2)} ms (${w.shortest}..${w.longest}), ` +
    `lateness mean ${w.meanLate.toFixed(1)} ms, at most ${w.maxLate} ms`;
  const clean = windows.find((w) => Math.abs(w.mean - kGridMs) <= 0.5 && w.maxLate <= kGridMs);
  check('over 300 frames the period is 33 ms and no frame is later than one grid step', clean !== undefined,
    windows.map(describe).join('; '));

  // Song time about 28 s: the title in its letterbox.
  rows = await canvasRows(page, false);
  fault = letterboxFault(rows);
  check('at 28 s the title shows in its letterbox', fault === null, fault);
  await page.screenshot({ path: path.join(shotDir, 'play-28s.png') });

  // Escape released ends the show; the page offers to play again, which starts anew.
  await page.keyboard.press('Escape');
  const ended = await waitFor(page, (s) => s.ended === 1, 5000);
  const againShown = await page.$eval('#again', (b) => !b.hidden);
  check('releasing Escape ends the show and offers to play again', ended !== null && againShown,
    ended ? '' : 'the show did not end');
  await page.click('#again');
  const again = await waitFor(page, (s) => s.runs === 2 && s.frames > frames.length + 30, 60000);
  check('play again starts a new run', again !== null && again.audio === 'running');
  await page.close();
}

// ---- runs brought to chosen song times ----
const moments = [
  { ms: 22011, scene: 'title', letterbox: true, link: '#t=22.011' },
  { ms: 66000, scene: 'credits', letterbox: true, link: '#t=66' },
  { ms: 90024, scene: 'logo overlay', letterbox: false, link: '#t=1m30.024s', inStep: true },
  { ms: 150018, scene: 'flare field', letterbox: false, link: '#t=150.018' },
];
for (const moment of moments) {
  const page = await openPage(moment.link);
  await page.click('#start');
  const held = await waitFor(page, (s) => s.held, 90000);
  if (!held) {
    check(`${moment.scene} at ${moment.ms} ms`, false, 'the page never reached it');
    await page.close();
    continue;
  }
  const rows = await canvasRows(page, true);
  const hash = frameHash(rows);
  const expected = nativeHashes.get(moment.ms);
  check(`${moment.scene} at ${moment.ms} ms is the desktop's frame`, hash === expected,
    `hash ${hash}, desktop ${expected}`);
  if (moment.letterbox) {
    const fault = letterboxFault(rows);
    check(`${moment.scene} at ${moment.ms} ms shows in its letterbox`, fault === null, fault);
  }
  const playing = await waitFor(page, (s) => s.frames > 30, 10000);
  check(`${moment.scene}: the show plays on from there`, playing !== null && playing.audio === 'running');
  if (moment.inStep) {
    const offsets = await page.evaluate(() => {
      const loop = virlHook.trackMs();  // heard times wrap at the track's length
      return virlStats.frames.filter((f) => f.heard !== null).map((f) => {
        const d = (f.heard - f.picture) % loop;
        return d > loop / 2 ? d - loop : d < -loop / 2 ? d + loop : d;
      });
    });
    const worst = offsets.length ? Math.max(...offsets.map(Math.abs)) : Infinity;
    check('after a link start the sound is in step with the picture', worst <= 15,
      `at most ${worst.toFixed(1)} ms apart over ${offsets.length} frames (goal 5 ms)`);
  }
  await page.screenshot({ path: path.join(shotDir, `from-${moment.ms}.png`) });
  await page.close();
}

await heardChecks({ siteUrl, sleep, check });
await playerChecks({ browser, siteUrl, siteDir, shotDir, check, openPage, sleep });

check('no errors in the console', consoleErrors.length === 0, consoleErrors.slice(0, 5).join(' | '));
await browser.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
