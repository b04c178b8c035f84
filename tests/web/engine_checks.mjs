// The page in every browser engine: one table of cases (load, decode, play,
// the keys, pause and resume, a seek, a press before the program is ready
// kept and starting the show with its sound, a #t= start whose frame hashes
// like the desktop's, the failure messages, no errors) run in Chromium, Firefox
// ESR and WebKitGTK through the adapters of engines.mjs; then the shortfalls
// an engine may have, simulated in Chromium (a context kept suspended, a
// refused decode, no element Fullscreen API) and real where they occur
// (Firefox with no sound server); then every #t= form, good and bad.
//   node engine_checks.mjs SITE_DIR NATIVE_HASH_LIST SHOT_DIR [ENGINE...]
// (engines: chromium firefox webkit; all three by default). Prints one line
// per check, a table per engine (frames drawn in 10 s, lateness) and ends
// with "N passed, N failed". Screenshots of each shortfall go to SHOT_DIR.
//
// The site is served here, with a probe script put first into index.html
// (tests/web/probe.js): it gathers console errors, uncaught errors and
// unhandled rejections in every engine alike (WebDriver has no console log),
// and takes the shortfalls to simulate from the address. After it comes the
// tests' recorder (page_recorder.mjs, which the Chromium checks install
// through the DevTools protocol instead), keeping window.virlStats from the
// page's hook. /sim/NAMES/... serves the site with those shortfalls (and
// 'badtrack': virl.ogg zeroed), /nodata/... without virl.data,
// /slow/... with the program coming 2 s late.
// VIRL_ENGINES_SERIAL=1 runs the lanes (below) one after the other;
// VIRL_TRACE=1 prints every wait for the page as it begins.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './engines.mjs';
import { recordPage } from './page_recorder.mjs';

const [siteDir, nativeHashPath, shotDir, ...wanted] = process.argv.slice(2);
if (!siteDir || !nativeHashPath || !shotDir) {
  console.error('usage: node engine_checks.mjs SITE_DIR NATIVE_HASH_LIST SHOT_DIR [chromium|firefox|webkit ...]');
  process.exit(2);
}
const engines = wanted.length ? wanted : ['chromium', 'firefox', 'webkit'];
fs.mkdirSync(shotDir, { recursive: true });
const here = path.dirname(fileURLToPath(import.meta.url));
const kGridMs = 33, kPatternMs = 5325;
const kLinkMs = 22011;        // a #t= start: the title frame (the poster's)
const kPlayWindowMs = 10000;  // frames are counted over this much play
const kSettleMs = 2000;       // after this much

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed += 1;
  else failed += 1;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const nativeHashes = new Map();
for (const line of fs.readFileSync(nativeHashPath, 'utf8').split('\n')) {
  const m = /^(\d+) ([0-9a-f]{16}) /.exec(line);
  if (m) nativeHashes.set(Number(m[1]), m[2]);
}

// ---- the site, served with the probe ----
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ogg': 'audio/ogg' };
const probe = fs.readFileSync(path.join(here, 'probe.js'), 'utf8');
// The track with its bytes zeroed: a track no decoder can read.
const zeroTrack = (data) => Buffer.alloc(data.length);
// Under /slow/ the program (virl.wasm) comes this much later, so that a
// press lands before the program is ready.
const kSlowProgramMs = 2000;
const server = http.createServer(async (request, response) => {
  let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let simulate = '', noData = false;
  let m;
  if ((m = /^\/sim\/([a-z+]+)(\/.*)$/.exec(url))) [, simulate, url] = m;
  if ((m = /^\/nodata(\/.*)$/.exec(url))) [noData, url] = [true, m[1]];
  if ((m = /^\/slow(\/.*)$/.exec(url))) {
    url = m[1];
    if (url === '/virl.wasm') await new Promise((resolve) => setTimeout(resolve, kSlowProgramMs));
  }
  if (url === '/') url = '/index.html';
  const file = path.join(siteDir, path.normalize(url).replace(/^(\.\.[/\\])+/, ''));
  if ((noData && url === '/virl.data') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404, { 'content-type': 'text/plain' });
    response.end('not found');
    return;
  }
  let body = fs.readFileSync(file);
  if (url === '/virl.ogg' && simulate.split('+').includes('badtrack')) body = zeroTrack(body);
  if (url === '/index.html')
    body = String(body).replace('<head>', `<head>\n<script>${probe.replaceAll('%SIMULATE%', simulate)}</script>\n` +
      `<script>(${recordPage})();</script>`);
  response.writeHead(200, { 'content-type': kTypes[path.extname(file)] || 'application/octet-stream',
    'cache-control': 'no-store' });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const site = `http://127.0.0.1:${server.address().port}/`;

// ---- reading the page (run inside it; self-contained functions) ----
function pageState() {
  const hook = window.virlHook, stats = window.virlStats;
  const audio = hook ? hook.audioContext() : null;
  const message = document.getElementById('message');
  // The program answers once it has loaded (before, the hook's calls into it throw).
  let program = false;
  try { program = !!hook && typeof Module === 'object' && Module.calledRun === true && hook.shownMs() >= -1; } catch (e) { /* not yet */ }
  return {
    enabled: !document.getElementById('start').disabled,  // the button takes a press
    ready: !!hook && hook.state.ready,                    // the program is ready: a press starts the show at once
    kept: !!hook && hook.state.startKept,                 // a press waits for it
    button: document.getElementById('start').textContent,
    heard: !!hook && hook.heardSongMs() !== null,
    runs: stats ? stats.runs : 0,
    frames: stats ? stats.frames.length : 0,
    held: stats ? stats.heldFrame !== null : false,
    shown: program ? hook.shownMs() : -1,
    paused: program ? hook.paused() : false,
    hash: location.hash,
    audio: audio ? audio.state : 'none',
    trackMs: hook ? hook.trackMs() : 0,
    decoder: window.__probe ? window.__probe.decoder : '',
    message: message.hidden ? '' : message.textContent,
    errors: window.__probe ? window.__probe.errors.slice() : ['no probe'],
  };
}

// The frames drawn since performance time `since`: count, and lateness
// (drawn minus due, ms of the program's clock): median and 99th percentile.
function framesSince(since) {
  const frames = virlStats.frames.filter((f) => f.at >= since);
  const late = frames.map((f) => f.drawn - f.due).sort((a, b) => a - b);
  const at = (q) => (late.length ? late[Math.min(late.length - 1, Math.floor(q * late.length))] : NaN);
  return { count: frames.length, median: at(0.5), p99: at(0.99), now: performance.now() };
}

// How far the song time being heard is from the picture's, over the frames
// drawn since `since`: the distance nine frames in ten stay within (a
// shared machine stalls a tab now and then; a sound out of step is out on
// every frame), null when nothing was heard.
function stepSince(since) {
  const loop = virlHook.trackMs();
  const offsets = virlStats.frames.filter((f) => f.at > since && f.heard !== null).map((f) => {
    const d = (f.heard - f.picture) % loop;
    return d > loop / 2 ? d - loop : d < -loop / 2 ? d + loop : d;
  });
  const sorted = offsets.map(Math.abs).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(0.9 * (sorted.length - 1))] : null;
}

// The frame held at a link start, as the desktop hashes it: FNV-1a (64-bit)
// over the RGB565 pixels, each low byte first.
function heldFrameHash() {
  const data = virlStats.heldFrame;
  let hi = 0xcbf29ce4 >>> 0, lo = 0x84222325 >>> 0;
  const mix = (byte) => {
    lo = (lo ^ byte) >>> 0;
    // (hi:lo) * 0x100000001b3 mod 2^64, in 16-bit pieces.
    const l0 = lo & 0xffff, l1 = lo >>> 16, h0 = hi & 0xffff, h1 = hi >>> 16;
    let c0 = l0 * 0x1b3, c1 = l1 * 0x1b3 + (c0 >>> 16), c2 = h0 * 0x1b3 + (c1 >>> 16) + l0 * 0x100,
      c3 = h1 * 0x1b3 + (c2 >>> 16) + l1 * 0x100;
    c0 &= 0xffff; c1 &= 0xffff; c2 &= 0xffff; c3 &= 0xffff;
    lo = ((c1 << 16) | c0) >>> 0;
    hi = ((c3 << 16) | c2) >>> 0;
  };
  for (let i = 0; i < data.length; i += 4) {
    const p = ((data[i] >> 3) << 11) | ((data[i + 1] >> 2) << 5) | (data[i + 2] >> 3);
    mix(p & 0xff);
    mix(p >> 8);
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}

const trace = process.env.VIRL_TRACE ? (...a) => console.log('  trace', ...a) : () => {};
async function waitState(tab, test, timeoutMs) {
  trace('waitState', String(test));
  const until = Date.now() + timeoutMs;
  for (;;) {
    const s = await tab.eval(pageState);
    if (test(s)) return s;
    if (Date.now() > until) return null;
    await sleep(100);
  }
}

const momentText = (ms) => `#t=${(ms / 1000).toFixed(3).replace(/\.?0+$/, '')}`;
const frameAt = (t, last) => Math.min(Math.floor(Math.max(0, t) / kGridMs) * kGridMs, last);

// ---- the table run in every engine ----
// Each case takes the engine and a record for the summary table; its tabs
// are its own.
const cases = [
  ['loads without errors, plays with its sound, keys, pause and resume, a seek', async (engine, row) => {
    const t0 = Date.now();
    const tab = await engine.open(site + 'index.html');
    try {
      const ready = await waitState(tab, (s) => s.ready, 60000);
      row.load = ready ? `${((Date.now() - t0) / 1000).toFixed(1)} s` : 'no';
      if (!check(`${engine.name}: the page loads, start enabled`, ready !== null && ready.errors.length === 0,
        ready ? ready.errors.join(' | ') : 'start never enabled')) return;
      await tab.click('#start');
      const playing = await waitState(tab, (s) => s.frames > 10 && s.trackMs > 0 || s.message !== '', 60000);
      row.decode = playing ? (playing.decoder || '?') : 'no';
      check(`${engine.name}: the track decodes and the show plays`, playing !== null && playing.trackMs > 0,
        playing ? `decoder ${playing.decoder}, audio ${playing.audio}${playing.message ? ', says: ' + playing.message : ''}`
          : 'no frames within 60 s');
      if (!playing) return;
      row.audio = playing.audio;
      // Frames over 10 s of steady play (after the grid has caught up with a
      // start-up that waited for the decoding), their lateness, the sound
      // against the picture.
      await sleep(kSettleMs);
      const from = await tab.eval(() => performance.now());
      await sleep(kPlayWindowMs);
      const window = await tab.eval(framesSince, from);
      const step = await tab.eval(stepSince, from + 500);
      const rate = window.count * kPlayWindowMs / (window.now - from);
      row.audio = (await tab.eval(pageState)).audio;  // at the end of the window: a context may start late
      row.frames = Math.round(rate);
      row.lateness = `${window.median} / ${window.p99} ms`;
      row.step = step === null ? 'silent' : `${step.toFixed(1)} ms`;
      check(`${engine.name}: about 303 frames drawn per 10 s`, rate >= 240 && rate <= 330,
        `${rate.toFixed(0)} frames, lateness median ${window.median} ms, 99th percentile ${window.p99} ms`);
      check(`${engine.name}: the sound plays in step with the picture`, step !== null && step <= 30,
        step === null ? `nothing heard (audio ${playing.audio})` : `nine frames in ten within ${step.toFixed(1)} ms`);
      await tab.screenshot(path.join(shotDir, `engine-${engine.name}-play.png`));

      // A seek while playing: 5 is half the show.
      await tab.key('5');
      const last = await tab.eval(async () => (await import('./program.js')).facts.lastFrameMs);
      const lastFrame = last / kGridMs;
      const halfMs = Math.floor((lastFrame + 1) * 5 / 10) * kGridMs;
      const half = await waitState(tab, (x) => x.shown >= halfMs && x.shown < halfMs + 2000, 3000);
      check(`${engine.name}: the key 5 seeks to half the show`, half !== null,
        `want ${halfMs} ms, ${JSON.stringify(await tab.eval(pageState))}`);

      // Pause, the keys while paused (each key's frame and the address it writes), resume.
      await tab.key('k');
      let s = await waitState(tab, (x) => x.paused, 3000);
      if (!check(`${engine.name}: k pauses`, s !== null)) return;
      const keyTable = [
        ['Home', () => 0],
        ['.', (t) => t + kGridMs],
        [',', (t) => t - kGridMs],
        ['ArrowRight', (t) => frameAt(t + kPatternMs, last)],
        ['ArrowLeft', (t) => frameAt(t - kPatternMs, last)],
        ['7', () => Math.floor((last / kGridMs + 1) * 7 / 10) * kGridMs],
      ];
      let keysOk = 0;
      for (const [key, want] of keyTable) {
        const before = await tab.eval(pageState);
        await tab.key(key);
        const expected = want(before.shown);
        const after = await waitState(tab, (x) => x.shown === expected &&
          (x.hash === momentText(expected) || expected === 0 && x.hash === '#t=0'), 3000);
        if (check(`${engine.name}: paused, ${key} shows ${expected} ms and writes it into the address`,
          after !== null && after.paused, after ? after.hash : JSON.stringify(await tab.eval(pageState)))) keysOk += 1;
      }
      row.keys = `${keysOk}/${keyTable.length}`;
      const resumeFrom = await tab.eval(() => performance.now());
      await tab.key('k');
      s = await waitState(tab, (x) => !x.paused, 3000);
      await sleep(1500);
      const resumed = await tab.eval(framesSince, resumeFrom);
      check(`${engine.name}: k resumes and the show goes on`, s !== null && resumed.count >= 30, `${resumed.count} frames in 1.5 s`);
      const end = await tab.eval(pageState);
      check(`${engine.name}: no errors while playing`, end.errors.length === 0, end.errors.slice(0, 3).join(' | '));
    } finally {
      await tab.close();
    }
  }],
  ['a press before the program is ready is kept: the show starts by itself, with its sound', async (engine, row) => {
    const tab = await engine.open(site + 'slow/index.html');
    try {
      const enabled = await waitState(tab, (s) => s.enabled, 30000);
      await tab.click('#start');
      const kept = await tab.eval(pageState);
      const playing = await waitState(tab, (s) => s.frames > 10 && s.heard || s.message !== '', 60000);
      row.early = playing && playing.heard ? 'plays' : 'no';
      check(`${engine.name}: start takes a press before the program is ready and says it waits`,
        enabled !== null && !kept.ready && kept.kept && /^waiting \d+ %$/.test(kept.button), JSON.stringify(kept));
      check(`${engine.name}: the kept press starts the show once ready, with its sound`,
        playing !== null && playing.heard && playing.runs === 1,
        playing ? `audio ${playing.audio}${playing.message ? ', says: ' + playing.message : ''}` : 'no frames within 60 s');
    } finally {
      await tab.close();
    }
  }],
  ['a #t= start shows the desktop\'s frame', async (engine, row) => {
    const tab = await engine.open(site + 'index.html' + momentText(kLinkMs));
    try {
      await waitState(tab, (s) => s.ready, 60000);
      await tab.click('#start');
      const held = await waitState(tab, (s) => s.held, 90000);
      const hash = held ? await tab.eval(heldFrameHash) : 'never reached';
      row.link = hash === nativeHashes.get(kLinkMs) ? 'same' : 'differs';
      check(`${engine.name}: ${momentText(kLinkMs)} starts on the desktop's frame`, hash === nativeHashes.get(kLinkMs),
        `hash ${hash}, desktop ${nativeHashes.get(kLinkMs)}`);
    } finally {
      await tab.close();
    }
  }],
  ['the failure messages', async (engine) => {
    const table = [
      ['a site without its data file says so, with the HTTP status', site + 'nodata/index.html', /virl\.data.*404/],
      ['opened as file:// the page says how to serve it', 'file://' + path.resolve(siteDir, 'index.html'), /http\.server/],
    ];
    for (const [name, url, want] of table) {
      const tab = await engine.open(url);
      try {
        const until = Date.now() + 15000;
        let text = '';
        while (!want.test(text) && Date.now() < until) {
          text = await tab.eval(() => { const m = document.getElementById('message'); return m.hidden ? '' : m.textContent; });
          await sleep(100);
        }
        check(`${engine.name}: ${name}`, want.test(text), text);
      } finally {
        await tab.close();
      }
    }
  }],
];

// Firefox's table first, alone: under load beside another browser its BiDi
// calls now and then went unanswered for a minute. Then two lanes side by
// side, each with its own browser at a time: the other engines' tables one
// after the other (their frame counts and lateness are measured with at most
// one other page playing), and the shortfalls, Firefox without a sound server
// and the #t= forms. VIRL_ENGINES_SERIAL=1 runs everything one after the other.
const { shortfalls, noSoundServer, momentForms } = await import('./shortfall_checks.mjs');
const summary = [];
async function tableLane(name) {
  const started = Date.now();
  let engine;
  try {
    engine = await launch(name);
  } catch (e) {
    check(`${name}: the browser starts`, false, String(e).split('\n')[0]);
    return;
  }
  const row = { engine: name };
  for (const [caseName, run] of cases) {
    try {
      await run(engine, row);
    } catch (e) {
      check(`${name}: ${caseName}`, false, String(e).split('\n')[0]);
    }
  }
  await engine.close();
  row.seconds = Math.round((Date.now() - started) / 1000);
  summary.push(row);
}
const shared = { launch, site, shotDir, check, sleep, pageState, stepSince, framesSince, waitState, engines };
if (engines.includes('firefox')) await tableLane('firefox');
const lanes = [
  async () => { for (const name of engines.filter((e) => e !== 'firefox')) await tableLane(name); },
  async () => {
    await shortfalls(shared);
    await noSoundServer(shared);
    await momentForms(shared);
  },
];
if (process.env.VIRL_ENGINES_SERIAL) for (const lane of lanes) await lane();
else await Promise.all(lanes.map((lane) => lane()));
summary.sort((a, b) => engines.indexOf(a.engine) - engines.indexOf(b.engine));

console.log('\nengine    load    decoder  audio      keys  early  #t= frame  frames/10 s  lateness (median / p99)  sound vs picture  time');
for (const r of summary)
  console.log(`${r.engine.padEnd(9)} ${String(r.load || '-').padEnd(7)} ${String(r.decode || '-').padEnd(8)} ` +
    `${String(r.audio || '-').padEnd(10)} ${String(r.keys || '-').padEnd(5)} ${String(r.early || '-').padEnd(6)} ` +
    `${String(r.link || '-').padEnd(10)} ` +
    `${String(r.frames ?? '-').padEnd(12)} ${String(r.lateness || '-').padEnd(24)} ${String(r.step || '-').padEnd(17)} ${r.seconds} s`);
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
