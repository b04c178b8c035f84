// A visitor's first and second visit on a phone network, and how long the
// page's longest task is on a weak phone's CPU: Debian's Chromium with a cold
// cache per run (a fresh profile), DevTools network and CPU emulation.
//   node first_visit.mjs SITE_URL [--runs N] [--tables cold,second,tasks,far] [--quick] [--json FILE]
// SITE_URL serves the site as a real server would (scripts/serve_site.py on
// build-web/dist, over HTTPS with its --tls; or any server, nginx over
// HTTP/2 for one, docs/serving.md). Tables, each the
// median of N runs (3):
//   - cold, for Slow 4G and Regular 3G at CPU 1x and 4x: navigation -> the
//     poster shown, -> the show can start (the program ready: the hook's
//     'ready'), the press -> the first frame with its sound heard, navigation
//     -> that frame (the start is pressed as soon as the button takes it,
//     before the program is ready: the page keeps the press), the bytes
//     received until then, and the layout shift before the run starts;
//   - a second visit (warm: the same profile, after the first visit's show
//     played) and an offline one, at Slow 4G and CPU 4x: navigation -> the
//     first frame with its sound ("fails" when it never comes);
//   - CPU 6x, loopback: the longest task during a link start (#t=120, from
//     the press, which comes before the program is ready, to a second after
//     its frame), a key seek ('8') 2 s into the show, and 20 s of play;
//   - far places on a first visit, Slow 4G at CPU 1x and 4x, where the music
//     has not arrived yet: a link start (#t=120), navigation -> its frame with
//     its sound; the key '8' 2 s into the show -> the new place heard (s).
// --quick measures only what scripts/web.sh test checks: one cold Slow 4G run
// at CPU 1x and its second visit offline, and one link start at CPU 6x; it
// prints "first visit MS BYTES", "offline visit MS" and "link start longest
// task MS" for the caller to judge.
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import tls from 'node:tls';
import { launchChromium } from '../../tests/web/chromium.mjs';

const args = process.argv.slice(2);
const siteUrl = args.find((a) => !a.startsWith('--') && !/^\d+$/.test(a) && !a.endsWith('.json'));
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option('--runs', 3));
const quick = args.includes('--quick');
const jsonFile = option('--json', null);
const tables = option('--tables', 'cold,second,tasks,far').split(',');
if (!siteUrl) {
  console.error('usage: node first_visit.mjs SITE_URL [--runs N] [--quick] [--json FILE]');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Over HTTPS (scripts/serve_site.py --tls or another server, with a
// certificate of its own) the browser is told to trust the server's key, as
// a visitor's browser trusts a real site's. Told only to ignore certificate
// errors instead, Chromium would keep nothing in its HTTP cache, and virl.js
// would come over the line a second time for its script element.
async function serverKeyHash(url) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = tls.connect({ host: hostname, port: Number(port) || 443, rejectUnauthorized: false,
      ...(net.isIP(hostname) ? {} : { servername: hostname }) }, () => {
      const key = socket.getPeerX509Certificate().publicKey.export({ type: 'spki', format: 'der' });
      socket.end();
      resolve(crypto.createHash('sha256').update(key).digest('base64'));
    });
    socket.on('error', reject);
  });
}
const trustArgs = siteUrl.startsWith('https:') ? [`--ignore-certificate-errors-spki-list=${await serverKeyHash(siteUrl)}`] : [];
const launch = () => launchChromium(null, trustArgs);
const median = (values) => {
  const known = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return known.length < values.length ? NaN : known[Math.floor(known.length / 2)];
};

// The networks as DevTools emulates them: round trip in ms, bytes per second.
const networks = {
  'Slow 4G': { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 },
  'Regular 3G': { latency: 300, downloadThroughput: 0.75e6 / 8, uploadThroughput: 0.25e6 / 8 },
  loopback: null,
};

// Put into every document before its scripts: the moments (performance.now(),
// ms since navigation) of the poster's load, the program's being ready, the
// press and the first frame drawn while its sound is heard; the layout shift
// before the run starts (the sum of its entries); and every long task (over
// 50 ms) with its start and duration.
const probe = () => {
  const marks = { longTasks: [], layoutShift: 0 };
  window.virlVisit = marks;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput && marks.run === undefined) marks.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) marks.longTasks.push({ at: entry.startTime, ms: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
  document.addEventListener('load', (e) => {
    if (e.target.id === 'poster' && marks.poster === undefined) marks.poster = performance.now();
  }, true);
  document.addEventListener('click', (e) => {
    if (e.target.id === 'start' && marks.press === undefined) marks.press = performance.now();
  }, true);
  let hook;
  Object.defineProperty(window, 'virlHook', {
    configurable: true,
    get: () => hook,
    set(value) {
      hook = value;
      hook.listen((event, detail) => {
        if (event === 'frame' && marks.frame === undefined && hook.heardSongMs() !== null) marks.frame = performance.now();
        if (event === 'ready' && marks.ready === undefined) marks.ready = performance.now();
        if (event === 'run' && marks.run === undefined) marks.run = performance.now();
        if (event === 'shown') marks.shown = performance.now();
        if (event === 'play') marks.play = performance.now();
      });
    },
  });
};

async function openTab(browser, { network, cpu, offline = false }) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 720 });
  const session = await page.target().createCDPSession();
  await session.send('Network.enable');
  if (network || offline) {
    await session.send('Network.emulateNetworkConditions', {
      offline, latency: network ? network.latency : 0,
      downloadThroughput: network ? network.downloadThroughput : -1, uploadThroughput: network ? network.uploadThroughput : -1,
    });
  }
  await session.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.evaluateOnNewDocument(probe);
  // Bytes received over the network, by request (what loadingFinished says once a request ends).
  const bytes = new Map();
  session.on('Network.dataReceived', (e) => bytes.set(e.requestId, (bytes.get(e.requestId) || 0) + e.encodedDataLength));
  session.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
  const received = () => [...bytes.values()].reduce((a, b) => a + b, 0);
  return { page, session, received };
}

// One visit: navigation, the press as soon as the button is enabled, until
// the first frame with its sound (or timeoutMs). The moments in ms since navigation.
async function visit(browser, conditions, { query = '', timeoutMs = 120000 } = {}) {
  const tab = await openTab(browser, conditions);
  const { page } = tab;
  const result = { poster: NaN, ready: NaN, pressToFrame: NaN, frame: NaN, bytes: NaN, shift: NaN };
  try {
    await page.goto(siteUrl + query, { waitUntil: 'domcontentloaded', timeout: timeoutMs });
    await page.waitForSelector('#start:not([disabled])', { timeout: timeoutMs, polling: 'mutation' });
    await page.click('#start');
    await page.waitForFunction(() => window.virlVisit.frame !== undefined, { timeout: timeoutMs, polling: 50 });
    result.bytes = tab.received();
    const marks = await page.evaluate(() => window.virlVisit);
    Object.assign(result, { poster: marks.poster, ready: marks.ready, pressToFrame: marks.frame - marks.press,
      frame: marks.frame, shift: marks.layoutShift });
  } catch (e) {
    result.error = String(e.message || e).split('\n')[0];
  }
  return { result, tab };
}

function row(cells, widths) {
  return cells.map((c, i) => String(c).padStart(widths[i])).join(' ');
}
const seconds = (ms) => (Number.isFinite(ms) ? (ms / 1000).toFixed(2) : 'fails');
const report = { site: siteUrl, runs, cold: [], second: [], tasks: [], far: [] };

// The service worker of a visit's tab active (it is registered once the page
// has all its files, the music too), or timeoutMs gone by.
async function workerActive(tab, timeoutMs) {
  await tab.page.evaluate((ms) => Promise.race([navigator.serviceWorker.ready,
    new Promise((resolve) => setTimeout(resolve, ms))]), timeoutMs).catch(() => {});
}

// The longest task of a link start (#t=120) at CPU 6x on the loopback, from
// the press to a second after its frame is shown (the start-up's end, the
// hook's 'shown') and heard, whichever comes later; NaN when the frame never
// comes.
const longest = (tasks, from, to) => tasks.filter((t) => t.at + t.ms >= from && t.at <= to).reduce((m, t) => Math.max(m, t.ms), 0);
async function linkStartTask() {
  const browser = await launch();
  const link = await visit(browser, { network: null, cpu: 6 }, { query: '#t=120' });
  await sleep(1000);
  const marks = await link.tab.page.evaluate(() => window.virlVisit);
  await browser.close();
  const end = Math.max(marks.frame, marks.shown === undefined ? -Infinity : marks.shown) + 1000;
  return Number.isFinite(link.result.frame) ? longest(marks.longTasks, marks.press, end) : NaN;
}

if (quick) {
  const browser = await launch();
  const { result: first, tab } = await visit(browser, { network: networks['Slow 4G'], cpu: 1 });
  await workerActive(tab, 60000);
  const { result: again } = await visit(browser, { network: networks['Slow 4G'], cpu: 1, offline: true }, { timeoutMs: 20000 });
  await browser.close();
  const linkTask = await linkStartTask();
  console.log(`first visit ${Math.round(first.frame)} ${first.bytes}${first.error ? ' (' + first.error + ')' : ''}`);
  console.log(`offline visit ${Number.isFinite(again.frame) ? Math.round(again.frame) : 'fails'}${again.error ? ' (' + again.error + ')' : ''}`);
  console.log(`link start longest task ${Number.isFinite(linkTask) ? Math.round(linkTask) : 'fails'}`);
  process.exit(0);
}

// Cold cache: the first visit on each network and CPU.
async function coldTable() {
  console.log(`cold cache, median of ${runs} (s; bytes received before the show plays)`);
  const widths = [11, 4, 7, 7, 9, 8, 10, 7];
  console.log(row(['network', 'CPU', 'poster', 'start', 'press->', 'playing', 'bytes', 'shift'], widths));
  for (const name of ['Slow 4G', 'Regular 3G']) {
    for (const cpu of [1, 4]) {
      const results = [];
      for (let i = 0; i < runs; i++) {
        const browser = await launch();
        results.push((await visit(browser, { network: networks[name], cpu })).result);
        await browser.close();
      }
      const m = Object.fromEntries(['poster', 'ready', 'pressToFrame', 'frame', 'bytes', 'shift'].map((k) => [k, median(results.map((r) => r[k]))]));
      report.cold.push({ network: name, cpu, ...m, runs: results });
      console.log(row([name, `${cpu}x`, seconds(m.poster), seconds(m.ready), seconds(m.pressToFrame), seconds(m.frame),
        Number.isFinite(m.bytes) ? m.bytes : 'fails', Number.isFinite(m.shift) ? m.shift.toFixed(3) : '-'], widths));
    }
  }
}

// The second visit, warm and offline, after a first one on the loopback.
async function secondTable() {
  console.log(`\nsecond visit, Slow 4G, CPU 4x, median of ${runs}: navigation -> playing (s)`);
  const warm = [], offline = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const first = await visit(browser, { network: null, cpu: 1 });
    await sleep(3000);  // the first visit's show plays on
    await workerActive(first.tab, 60000);
    await first.tab.page.close();
    warm.push((await visit(browser, { network: networks['Slow 4G'], cpu: 4 })).result.frame);
    offline.push((await visit(browser, { network: networks['Slow 4G'], cpu: 4, offline: true }, { timeoutMs: 20000 })).result.frame);
    await browser.close();
  }
  report.second = { warm, offline };
  console.log(`warm ${seconds(median(warm))}   offline ${seconds(median(offline))}`);
}

// CPU 6x on the loopback: the longest task of a link start, an early key seek and play.
async function taskTable() {
  console.log(`\nCPU 6x, loopback, median of ${runs}: the longest task (ms)`);
  const cases = { link: [], seek: [], play: [] };
  for (let i = 0; i < runs; i++) {
    cases.link.push(await linkStartTask());

    const browser = await launch();
    const run = await visit(browser, { network: null, cpu: 6 });
    await sleep(2000);
    const keyAt = await run.tab.page.evaluate(() => performance.now());
    await run.tab.page.keyboard.press('8');
    await sleep(6000);
    let marks = await run.tab.page.evaluate(() => window.virlVisit);
    cases.seek.push(longest(marks.longTasks, keyAt, keyAt + 6000));
    const playFrom = await run.tab.page.evaluate(() => performance.now());
    await sleep(20000);
    marks = await run.tab.page.evaluate(() => window.virlVisit);
    cases.play.push(longest(marks.longTasks, playFrom, playFrom + 20000));
    await browser.close();
  }
  report.tasks = cases;
  console.log(`link start #t=120 ${median(cases.link).toFixed(0)}   key seek 2 s in ${median(cases.seek).toFixed(0)}` +
    `   20 s of play ${median(cases.play).toFixed(0)}`);
}

// A link start and a key seek to places the music has not reached yet.
async function farTable() {
  console.log(`\nfar places on a first visit, Slow 4G, median of ${runs} (s)`);
  console.log('CPU  link #t=120 playing   key 8 -> heard');
  for (const cpu of [1, 4]) {
    const link = [], seek = [];
    for (let i = 0; i < runs; i++) {
      let browser = await launch();
      link.push((await visit(browser, { network: networks['Slow 4G'], cpu }, { query: '#t=120' })).result.frame);
      await browser.close();
      browser = await launch();
      const run = await visit(browser, { network: networks['Slow 4G'], cpu });
      await sleep(2000);
      const { page } = run.tab;
      const keyAt = await page.evaluate(() => performance.now());
      await page.keyboard.press('8');
      try {
        await page.waitForFunction(() => { const h = virlHook.heardSongMs(); return h !== null && h > 140000; },
          { timeout: 60000, polling: 20 });
        seek.push((await page.evaluate(() => performance.now())) - keyAt);
      } catch (e) {
        seek.push(NaN);
      }
      await browser.close();
    }
    report.far.push({ cpu, link, seek });
    console.log(`${cpu}x   ${seconds(median(link)).padStart(11)}   ${seconds(median(seek)).padStart(14)}`);
  }
}

if (tables.includes('cold')) await coldTable();
if (tables.includes('second')) await secondTable();
if (tables.includes('tasks')) await taskTable();
if (tables.includes('far')) await farTable();
if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify(report, null, 1) + '\n');
