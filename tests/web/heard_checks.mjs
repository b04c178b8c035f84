// What is heard against what is shown. With a real output (the checks, and
// --output): the engine (Chromium without puppeteer's --mute-audio, Firefox
// ESR) plays to a device of its own (output_sink.mjs: a PulseAudio pipe
// sink read at exactly 44.1 kHz), which records every frame with the time it
// is played; the page's clock is tied to it through the wall clock. Without
// (the tap, for a quick look in Chromium): the page's output is recorded
// where it reaches the audio destination (an AudioWorklet tap, put in by
// wrapping AudioNode.prototype.connect before the page loads), every block
// with its context frame, and placed on the page's clock through
// AudioContext.getOutputTimestamp, the page's own estimate. Either recording
// is placed in the song by cross-correlation with the track (decoded from the
// packaged OGG as the page decodes it and played through an offline context
// at the recording's rate). The picture: every putImageData with its
// performance.now time and the song time of the frame the program presents.
// After the start, a link start, seeks by key, on the bar and by a drag, pauses and
// resumes (by key and by click), and with an audio delay set, it reports, in ms:
//   change: the sound's change minus the picture's change: the new place
//     heard (its first sound, or the sound reaching the frame's song time if
//     it started earlier) after the new frame is put. Positive after a seek
//     or a link start: the old place's sound heard over the new picture.
//     After a pause: how far the sound's end (in song time) lies outside the
//     33 ms of song the frozen frame stands for, positive after.
//   lag: the picture's song time minus the song time heard when it is put,
//     the median over the first frames of the new state (the last ones before
//     a pause). Positive: the sound is late.
// A check fails only far beyond the goal (15 ms): at 60 ms.
//   node heard_checks.mjs SITE_URL [RUNS]   (the tap) prints a table per run
//   node heard_checks.mjs SITE_URL RUNS --output chromium,firefox,webkit [--pipe-ms MS] [--suspend]
//     each engine playing to a real output (output_sink.mjs: a device of MS
//     ms, 46 unless given, that records what it plays and when), one table
//     per engine: change, stale sound and lag per action (--suspend: the
//     device is suspended while nothing plays, and woken by the page)
//   (VIRL_HEARD_DEBUG=1 also prints the frames put around every change over
//   15 ms, with the song time heard at each, and the long tasks there;
//   VIRL_HEARD_VERBOSE=1 every action of an --output run; VIRL_HEARD_TRACE=1
//   the time of each step)
// browser_test.mjs calls heardChecks for its checks.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const kGoalMs = 15, kLimitMs = 60;

// Put into every page before its scripts run: the tap on the output and the
// output timestamps every 10 ms (withTap: not with a real output, which is
// recorded where it is played, output_sink.mjs), the frames put on the canvas.
function installTap(withTap) {
  const heard = window.heardTap = { blocks: [], stamps: [], puts: [], sampleRate: 0, ready: false };
  const processor = `class Tap extends AudioWorkletProcessor {
    constructor() { super(); this.buffer = new Float32Array(4096); this.fill = 0; this.start = 0; }
    flush() {
      if (this.fill === 0) return;
      this.port.postMessage({ frame: this.start, samples: this.buffer.slice(0, this.fill) });
      this.fill = 0;
    }
    process(inputs) {
      if (this.fill > 0 && currentFrame !== this.start + this.fill) this.flush();
      if (this.fill === 0) this.start = currentFrame;
      const channel = inputs[0] && inputs[0][0];
      if (channel) this.buffer.set(channel, this.fill); else this.buffer.fill(0, this.fill, this.fill + 128);
      this.fill += 128;
      if (this.fill === this.buffer.length) this.flush();
      return true;
    }
  }
  registerProcessor('heard-tap', Tap);`;
  const connect = AudioNode.prototype.connect;
  if (withTap) AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode) || !(target.context instanceof AudioContext))
      return connect.call(this, target, ...rest);
    const context = target.context;
    if (!context.heardTap) {
      const tap = context.heardTap = context.createGain();
      connect.call(tap, target);
      heard.sampleRate = context.sampleRate;
      const url = URL.createObjectURL(new Blob([processor], { type: 'application/javascript' }));
      context.audioWorklet.addModule(url).then(() => {
        // One channel, the speakers' mix of the two (as the offline reference is mixed).
        const node = new AudioWorkletNode(context, 'heard-tap', { numberOfInputs: 1, numberOfOutputs: 1,
          outputChannelCount: [1], channelCount: 1, channelCountMode: 'explicit', channelInterpretation: 'speakers' });
        node.port.onmessage = (event) => heard.blocks.push(event.data);
        connect.call(tap, node);
        connect.call(node, target);  // silent: it only makes the graph pull the tap
        heard.ready = true;
      });
      setInterval(() => {
        if (context.state !== 'running') return;
        const stamp = context.getOutputTimestamp();
        if (stamp.performanceTime > 0) heard.stamps.push([stamp.contextTime, stamp.performanceTime]);
      }, 10);
    }
    connect.call(this, context.heardTap, ...rest);
    return target;
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.virlHook) heard.puts.push([performance.now(), virlHook.shownMs(), virlHook.paused()]);
  };
  // Each page starts with the sound on and no delay of its own.
  try {
    localStorage.setItem('virl.muted', '0');
    localStorage.setItem('virl.volume', '1');
    localStorage.removeItem('virl.delay');
  } catch (e) { /* no storage: the defaults */ }
}

// Runs in the page: places the recording in the song and measures each
// action. actions: [{ kind: start|link|seek|pause|resume, at: performance.now() before the input }].
async function analyse(actions) {
  const heard = window.heardTap;
  const rate = heard.sampleRate;
  const first = heard.blocks[0].frame;
  const end = heard.blocks.at(-1).frame + heard.blocks.at(-1).samples.length;
  const rec = new Float32Array(end - first);
  for (const block of heard.blocks) rec.set(block.samples, block.frame - first);

  if (!heard.reference) {
    const bytes = new Uint8Array(await (await fetch('virl.ogg')).arrayBuffer());
    const trackRate = virlHook.facts.audioRateHz;  // as the page decodes it
    const track = await new OfflineAudioContext(2, 1, trackRate).decodeAudioData(bytes.slice().buffer);
    const offline = new OfflineAudioContext(1, Math.ceil(track.duration * rate), rate);
    const source = offline.createBufferSource();
    source.buffer = track;
    source.connect(offline.destination);
    source.start(0);
    heard.reference = (await offline.startRendering()).getChannelData(0);
  }
  const ref = heard.reference;
  const sample = (frame) => (frame >= first && frame < end ? rec[frame - first] : 0);
  const refAt = (i) => (i >= 0 && i < ref.length ? ref[i] : 0);

  // Context frame <-> performance.now, from the output timestamps around it.
  const stamps = heard.stamps;
  function offsetNear(key, isPerf) {
    const near = stamps.filter(([c, p]) => Math.abs((isPerf ? p : c * 1000) - key) < 1000);
    const use = near.length ? near : stamps;
    const offsets = use.map(([c, p]) => p - c * 1000).sort((a, b) => a - b);
    return offsets[Math.floor(offsets.length / 2)];
  }
  const perfOf = (frame) => (frame / rate) * 1000 + offsetNear((frame / rate) * 1000, false);
  const frameOf = (perf) => Math.round(((perf - offsetNear(perf, true)) / 1000) * rate);

  function fft(re, im, inverse) {
    const n = re.length;
    for (let i = 1, j = 0; i < n; ++i) {
      let bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) {
        [re[i], re[j]] = [re[j], re[i]];
        [im[i], im[j]] = [im[j], im[i]];
      }
    }
    for (let len = 2; len <= n; len <<= 1) {
      const angle = (2 * Math.PI / len) * (inverse ? 1 : -1);
      const half = len >> 1;
      const cosines = new Float64Array(half), sines = new Float64Array(half);
      for (let k = 0; k < half; ++k) { cosines[k] = Math.cos(angle * k); sines[k] = Math.sin(angle * k); }
      for (let i = 0; i < n; i += len) {
        for (let k = 0; k < half; ++k) {
          const a = i + k, b = a + half;
          const tr = re[b] * cosines[k] - im[b] * sines[k], ti = re[b] * sines[k] + im[b] * cosines[k];
          re[b] = re[a] - tr; im[b] = im[a] - ti;
          re[a] += tr; im[a] += ti;
        }
      }
    }
  }

  // The place in the song of the recording's frames [from, from + n): the
  // offset D (track sample = context frame + D) near hintD, its normalised
  // correlation and gain; null for silence.
  const kWindow = 4096;
  const kFrameMs = 33;
  function place(from, hintD, radius) {
    const n = kWindow, span = n + 2 * radius;
    let size = 1;
    while (size < span) size <<= 1;
    const xr = new Float64Array(size), xi = new Float64Array(size), yr = new Float64Array(size), yi = new Float64Array(size);
    let ex = 0;
    for (let i = 0; i < n; ++i) { xr[i] = sample(from + i); ex += xr[i] * xr[i]; }
    if (ex / n < 1e-8) return null;
    const base = from + hintD - radius;
    for (let j = 0; j < span; ++j) yr[j] = refAt(base + j);
    const energy = new Float64Array(span + 1);
    for (let j = 0; j < span; ++j) energy[j + 1] = energy[j] + yr[j] * yr[j];
    fft(xr, xi, false);
    fft(yr, yi, false);
    for (let k = 0; k < size; ++k) {  // conj(X) * Y
      const r = xr[k] * yr[k] + xi[k] * yi[k], i = xr[k] * yi[k] - xi[k] * yr[k];
      yr[k] = r; yi[k] = i;
    }
    fft(yr, yi, true);
    let best = -2, bestK = 0;
    for (let k = 0; k <= 2 * radius; ++k) {
      const ey = energy[k + n] - energy[k];
      if (ey <= 0) continue;
      const ncc = yr[k] / size / Math.sqrt(ex * ey);
      if (ncc > best) { best = ncc; bestK = k; }
    }
    const ey = energy[bestK + n] - energy[bestK];
    return { d: hintD - radius + bestK, ncc: best, gain: yr[bestK] / size / ey };
  }
  // Where the recording goes over from `before` to `after` (places or null
  // for silence) between frames a and b: the split with the least squared
  // error; on a tie (both silent there) the latest.
  function split(a, b, before, after) {
    const predict = (p, frame) => (p ? p.gain * refAt(frame + p.d) : 0);
    const n = b - a;
    const early = new Float64Array(n + 1), late = new Float64Array(n + 1);
    let energy = 0;
    for (let i = 0; i < n; ++i) {
      const x = sample(a + i);
      energy += x * x;
      early[i + 1] = early[i] + (x - predict(before, a + i)) ** 2;
      late[i + 1] = late[i] + (x - predict(after, a + i)) ** 2;
    }
    let best = Infinity, at = 0;
    for (let i = 0; i <= n; ++i) {
      const cost = early[i] + late[n] - late[i];
      if (cost <= best * (1 + 1e-9)) { best = cost; at = i; }
    }
    return { frame: a + at, residual: energy > 0 ? best / energy : 0 };
  }

  const puts = heard.puts.map(([at, song, paused]) => ({ at, song, paused }));
  const moving = (p) => p.song >= 0 && !p.paused;
  const hintOf = (put) => Math.round((put.song / 1000) * rate) - frameOf(put.at);
  const songHeard = (p, at) => ((frameOf(at) + p.d) / rate) * 1000;
  const median = (v) => (v.length ? [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)] : NaN);
  const lagOver = (p, list) => median(list.map((put) => put.song - songHeard(p, put.at)));
  const radius = Math.round(0.3 * rate);
  const results = [];
  actions.forEach((action, i) => { action.until = i + 1 < actions.length ? actions[i + 1].at : Infinity; });
  for (const action of actions) {
    try {
      results.push(measure(action));
    } catch (e) {
      results.push({ kind: action.kind, error: `${e} (${puts.length} frames put, ${heard.blocks.length} blocks, ${stamps.length} stamps)` });
    }
  }
  return { results };

  function measure(action) {
    const after = puts.filter((p) => p.at >= action.at);
    const lastBefore = puts.filter((p) => p.at < action.at && moving(p)).at(-1);
    const result = { kind: action.kind };
    let before = null, next = null, picture = null, song = 0, region = null, lagPuts = [];
    if (action.kind === 'start' || action.kind === 'link') {
      const shown = after.find(moving);
      picture = action.kind === 'start' ? shown : after.find((p) => moving(p) && p.song > shown.song);
      song = picture.song;
      const at = frameOf(picture.at);
      next = place(at + Math.round(0.3 * rate), hintOf(picture), radius);
      // Before a link's place: silence, or the song's start played while the page drew its way there.
      before = place(frameOf(shown.at) - kWindow, -frameOf(shown.at) + rate, Math.round(1.5 * rate));
      if (before && before.ncc < 0.5) before = null;
      region = [frameOf(shown.at) - (before ? 0 : Math.round(0.3 * rate)), at + Math.round(0.3 * rate)];
      lagPuts = after.filter((p) => moving(p) && p.at >= picture.at && p.at < picture.at + 200);
      result.shown = shown;
    } else if (action.kind === 'seek') {
      picture = after.find((p) => moving(p) && Math.abs(p.song - (lastBefore.song + p.at - lastBefore.at)) > 150);
      song = picture.song;
      before = place(frameOf(action.at) - kWindow, hintOf(lastBefore), radius);
      next = place(frameOf(picture.at) + Math.round(0.3 * rate), hintOf(picture), radius);
      region = [frameOf(action.at), frameOf(picture.at) + Math.round(0.3 * rate)];
      lagPuts = after.filter((p) => moving(p) && p.at >= picture.at && p.at < picture.at + 200);
    } else if (action.kind === 'pause') {
      // The picture stops when the period of the last frame before the next action is over.
      const run = puts.filter((p) => moving(p) && p.at >= lastBefore.at && p.at < action.until);
      const last = run.at(-1);
      picture = { at: last.at + kFrameMs, song: last.song };
      before = place(frameOf(action.at) - kWindow, hintOf(lastBefore), radius);
      next = null;
      region = [frameOf(action.at), frameOf(picture.at) + Math.round(0.3 * rate)];
      lagPuts = run.filter((p) => p.at <= last.at).slice(-3);
    } else if (action.kind === 'delay') {
      // Steady play some time after the audio delay was set: the picture's lag.
      const steady = puts.filter((p) => moving(p) && p.at > action.at + 400 && p.at < action.until);
      const heardThere = place(frameOf(steady[0].at), hintOf(steady[0]), radius);
      if (!heardThere) return { ...result, error: 'nothing heard' };
      return { ...result, lag: lagOver(heardThere, steady), delay: action.delay, song: steady[0].song,
        residual: 0, correlation: heardThere.ncc };
    } else if (action.kind === 'resume') {
      picture = after.find(moving);
      song = picture.song;
      next = place(frameOf(picture.at) + Math.round(0.3 * rate), hintOf(picture), radius);
      region = [frameOf(action.at), frameOf(picture.at) + Math.round(0.3 * rate)];
      lagPuts = after.filter((p) => moving(p) && p.at >= picture.at && p.at < picture.at + 200);
    }
    if (!picture) return { ...result, error: 'no frame after the action' };
    if (action.kind !== 'pause' && (!next || next.ncc < 0.5))
      return { ...result, error: `the new place is not heard (correlation ${next ? next.ncc.toFixed(2) : 'silence'})` };
    if (action.kind !== 'start' && action.kind !== 'link' && action.kind !== 'resume' && (!before || before.ncc < 0.5))
      return { ...result, error: `the old place is not heard (correlation ${before ? before.ncc.toFixed(2) : 'silence'})` };
    // The same place on both sides (a start whose sound began before its
    // first frame was put): no cut to find, the sound was there already.
    const same = before && next && Math.abs(before.d - next.d) < 8;
    const cut = same ? { frame: -Infinity, residual: 0 } : split(region[0], region[1], before, next);
    const cutAt = perfOf(cut.frame);
    if (action.kind === 'pause') {
      // The frozen frame stands for its 33 ms of song: the sound's end should
      // lie in them. The change is how far it lies outside (after: positive).
      const songEnd = ((cut.frame + before.d) / rate) * 1000;
      result.change = songEnd - Math.min(Math.max(songEnd, picture.song), picture.song + kFrameMs);
      result.songEnd = songEnd;
      result.heardAfterLastFrame = cutAt - (picture.at - kFrameMs);
      result.lag = lagOver(before, lagPuts);

    } else {
      // The new sound reaching the frame's song time (its start if it started past it).
      const reach = Math.max(cut.frame, Math.round((song / 1000) * rate) - next.d);
      result.change = perfOf(reach) - picture.at;
      result.lag = lagOver(next, lagPuts);
    }
    if (action.kind === 'link') {
      result.oldHeard = before !== null && !same;
      result.stillMs = picture.at - result.shown.at;  // the link's frame shown as a still
      if (before && !same) result.staleOverStill = cutAt - result.shown.at;
    }
    if (window.heardDebug) result.debug = [action.kind, puts.filter((p) => p.at - action.at > -100 && p.at - action.at < 400).map((p) => [Math.round(p.at - action.at), p.song, p.paused ? 1 : 0, Math.round(songHeard(next || before, p.at))]), ['cut', Math.round(cutAt - action.at)], ['long', (window.virlStats ? virlStats.longTasks : []).filter((t) => t.start > action.at - 200 && t.start < action.at + 500).map((t) => [Math.round(t.start - action.at), Math.round(t.duration)])]];
    delete result.shown;
    result.song = picture.song;
    result.response = picture.at - action.at;  // from the input to the picture's change
    result.residual = cut.residual;
    result.correlation = Math.min(before ? before.ncc : 1, next ? next.ncc : 1);
    return result;
  }
}

const now = (page) => page.evaluate(() => performance.now());
async function waitPlaying(page, sleep, minPuts) {
  for (let i = 0; i < 1200; ++i) {
    const n = await page.evaluate(() => window.heardTap.puts.filter((p) => p[1] >= 0 && !p[2]).length);
    if (n >= minPuts) return true;
    await sleep(50);
  }
  return false;
}
async function barPoint(page, share) {
  const box = await page.$eval('#seek', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  return { x: box[0] + box[2] * share, y: box[1] + box[3] / 2 };
}

// Runs in the page: the wall clock (Date.now, ms) less performance.now(),
// taken at a few ticks of the wall clock's millisecond (bench/web/output_latency.mjs
// uses it too).
export function wallLessPerf() {
  const offsets = [];
  for (let i = 0; i < 7; ++i) {
    const from = Date.now();
    let wall = from, perf = 0;
    while (wall === from) { perf = performance.now(); wall = Date.now(); }
    offsets.push(wall - perf);
  }
  return offsets.sort((a, b) => a - b)[3];
}

// Runs in the page: the recording of a real output (output_sink.mjs), its
// frames from `first` on as base64 of 16-bit mono, put where the tap would
// have put its blocks, with the context-time stamps mapping its frames to
// performance.now (frame / rate s <-> the wall time it was played, less the
// page's offset).
function takeRecording({ base64, first, rate, t0WallMs, offsetMs }) {
  const heard = window.heardTap;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const ints = new Int16Array(bytes.buffer);
  const samples = new Float32Array(ints.length);
  for (let i = 0; i < ints.length; ++i) samples[i] = ints[i] / 32768;
  heard.blocks = [{ frame: first, samples }];
  heard.sampleRate = rate;
  heard.stamps = [];
  for (let frame = first; frame < first + samples.length; frame += rate / 2)
    heard.stamps.push([frame / rate, t0WallMs + (frame / rate) * 1000 - offsetMs]);
}

// Hands the page what the output played since the page's sinceWallMs.
async function recordingToPage(page, output, sinceWallMs) {
  const offsetMs = await page.evaluate(wallLessPerf);
  const { samples, rate, t0WallMs } = output.played();
  const first = Math.max(0, Math.floor(((sinceWallMs - t0WallMs) / 1000) * rate));
  const frames = samples.length / 2 - first;
  const mono = new Int16Array(Math.max(0, frames));
  for (let i = 0; i < mono.length; ++i) mono[i] = (samples[2 * (first + i)] + samples[2 * (first + i) + 1]) >> 1;
  const base64 = Buffer.from(mono.buffer).toString('base64');
  await page.evaluate(takeRecording, { base64, first, rate, t0WallMs, offsetMs });
}

// One run: a page from the start with seeks, pauses and resumes, and a page
// started from a link. Returns the measured actions. With output (a sink of
// output_sink.mjs that the browser plays to) what is heard is what that
// device played, at the times it played it; without, the page's output as
// the tap records it, placed in time by the context's output timestamps.
let delayStored = null;  // the delay the page remembered after the keys
const kDelayMs = 50;
const trace = (what) => { if (process.env.VIRL_HEARD_TRACE) console.log(`(${new Date().toISOString()} ${what})`); };
export async function measureHeard({ openPage, sleep, output = null }) {
  const tapped = async (p) => { await p.evaluateOnNewDocument(installTap, !output); };
  const heardFrom = async (page, sinceWallMs) => { if (output) await recordingToPage(page, output, sinceWallMs); };
  const out = [];
  {
    trace('the start page');
    const page = await openPage('', { before: tapped });
    trace('loaded');
    const sinceWallMs = Date.now();
    const actions = [{ kind: 'start', at: await now(page) }];
    await page.click('#start');
    trace('started');
    await waitPlaying(page, sleep, 40);
    trace('playing');
    // The seeks go to prepared places (the first 25 s of the show), as they do
    // a few seconds into a run: a seek ahead of the preparation draws its way
    // there, and the preparation's chunks hold the page for longer than the
    // output latency on a busy machine, which would be measured here too.
    for (let i = 0; i < 300 && (await page.evaluate(() => virlHook.measures().preparedFrames)) < 760; ++i) await sleep(50);
    const steps = [
      ['seek', 'key', () => page.keyboard.press('ArrowRight')],
      ['seek', 'bar', async () => {  // one press on the bar: a drag's moves would seek more than once
        const point = await barPoint(page, 0.1);
        await page.mouse.move(point.x, point.y);
        await page.mouse.down();
        await page.mouse.up();
      }],
      ['seek', 'drag', async () => {  // a short drag, its moves within one tick of the controls
        const from = await barPoint(page, 0.12), to = await barPoint(page, 0.125);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await page.mouse.move(to.x, to.y, { steps: 2 });
        await page.mouse.up();
      }],
      ['pause', 'key', () => page.keyboard.press('k')],
      ['resume', 'key', () => page.keyboard.press('k')],
      ['seek', 'key', () => page.keyboard.press('Home')],
      ['seek', 'bar', async () => {
        const point = await barPoint(page, 0.05);
        await page.mouse.move(point.x, point.y);
        await page.mouse.down();
        await page.mouse.up();
      }],
      ['pause', 'click', () => page.mouse.click(480, 300)],
      ['resume', 'click', () => page.mouse.click(480, 300)],
    ];
    for (const [kind, how, act] of steps) {
      await sleep(900 + 300 * Math.random());
      actions.push({ kind, how, at: await now(page) });
      await act();
      trace(`${kind} ${how}`);
    }
    // The listener's audio delay: 50 ms (five presses of +, one of = and one of -).
    await sleep(1000);
    actions.push({ kind: 'delay', how: 'keys', delay: kDelayMs, at: await now(page) });
    for (const key of ['+', '+', '+', '=', '+', '+', '-']) await page.keyboard.press(key);
    delayStored = await page.evaluate(() => localStorage.getItem('virl.delay'));
    await sleep(1000);
    trace('actions done');
    await heardFrom(page, sinceWallMs);
    trace('recording handed over');
    if (process.env.VIRL_HEARD_DEBUG) await page.evaluate(() => { window.heardDebug = true; });
    const { results } = await page.evaluate(analyse, actions);
    trace('analysed');
    if (process.env.VIRL_HEARD_DEBUG) for (const r of results) if (r.debug && Math.abs(r.change) > 15) console.log(JSON.stringify(r.debug));
    results.forEach((r, i) => { r.how = actions[i].how; });
    out.push(...results);
    await page.close();
  }
  {
    trace('the link page');
    const page = await openPage('#t=20.5', { before: tapped });
    trace('loaded');
    const sinceWallMs = Date.now();
    const actions = [{ kind: 'link', at: await now(page) }];
    await page.click('#start');
    trace('started');
    await waitPlaying(page, sleep, 30);
    trace('playing');
    await sleep(500);
    await heardFrom(page, sinceWallMs);
    trace('recording handed over');
    if (process.env.VIRL_HEARD_DEBUG) await page.evaluate(() => { window.heardDebug = true; });
    const { results } = await page.evaluate(analyse, actions);
    if (process.env.VIRL_HEARD_DEBUG) for (const r of results) if (r.debug && Math.abs(r.change) > 15) console.log(JSON.stringify(r.debug));
    out.push(...results);
    await page.close();
  }
  return out;
}

const fmt = (v) => (v === undefined || Number.isNaN(v) ? '-' : v.toFixed(1));
export function describe(r) {
  if (r.error) return `${r.kind}: ${r.error}`;
  let text = `${r.kind}${r.how ? ' (' + r.how + ')' : ''} at ${r.song} ms: change ${fmt(r.change)} ms, lag ${fmt(r.lag)} ms`;
  if (r.kind === 'delay') return `audio delay ${r.delay} ms: lag ${fmt(r.lag)} ms in steady play (correlation ${r.correlation.toFixed(3)})`;
  if (r.kind === 'pause') text += ` (sound ends at song ${fmt(r.songEnd)} ms, heard ${fmt(r.heardAfterLastFrame)} ms after the last frame was put)`;
  if (r.kind === 'link') text += `, still ${fmt(r.stillMs)} ms${r.oldHeard ? `, song start heard until ${fmt(r.staleOverStill)} ms after it` : ''}`;
  if (r.response !== undefined && r.kind !== 'start' && r.kind !== 'link') text += `, picture ${fmt(r.response)} ms after the input`;
  return text + ` (fit: residual ${r.residual.toFixed(3)}, correlation ${r.correlation.toFixed(3)})`;
}

// The checks for browser_test.mjs, in Chromium and Firefox ESR, each playing
// to a real output of its own (output_sink.mjs, a 46 ms device): each
// action's change and lag within the limit, far beyond the goal.
export async function heardChecks({ siteUrl, sleep, check }) {
  for (const name of ['chromium', 'firefox']) {
    const { results, error } = await heardInEngine(name, siteUrl, sleep, 1, { pipeMs: 46 });
    if (error) {
      check(`heard (${name}, a real output): measured`, false, error);
      continue;
    }
    for (const kind of ['start', 'link', 'seek', 'pause', 'resume']) {
      const rows = results.filter((r) => r.kind === kind);
      const worst = (key) => Math.max(...rows.map((r) => (r.error ? Infinity : Math.abs(r[key]))));
      const ok = rows.length > 0 && worst('change') <= kLimitMs && worst('lag') <= kLimitMs;
      check(`heard (${name}, a real output): after ${kind} the sound and the picture change together`, ok,
        rows.map(describe).join('; ') + ` (goal ${kGoalMs} ms)`);
    }
    // With an audio delay the picture waits for the sound by as much; the page remembers it.
    const delay = results.find((r) => r.kind === 'delay');
    check(`heard (${name}, a real output): keys + = - set an audio delay, remembered, that the picture waits for`,
      delay && !delay.error && Math.abs(delay.lag + delay.delay) <= kLimitMs / 2 && delayStored === String(kDelayMs),
      `${delay ? describe(delay) : 'not measured'}, stored ${delayStored} (goal: lag -${kDelayMs} ms within ${kGoalMs})`);
  }
}

// runs runs of measureHeard in one engine playing to a sink of its own;
// { results } or { error } when the sink or the engine would not start.
async function heardInEngine(name, siteUrl, sleep, runs, sinkOptions) {
  const { startOutputSink } = await import('./output_sink.mjs');
  const os = await import('node:os');
  const fs = await import('node:fs');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'virl-heard-'));
  let output = null, browser = null;
  try {
    output = await startOutputSink(dir, sinkOptions);
    browser = await launchHeard(name, output.env);
    const results = [];
    for (let run = 0; run < runs; ++run) {
      // Now and then a Firefox tab stops answering the protocol for good
      // (its page still plays): that run is measured again in fresh tabs, once.
      try {
        results.push(...await measureHeard({ openPage: openPageIn(browser, siteUrl), sleep, output }));
      } catch (e) {
        console.log(`(${name}: a run was not measured (${String(e && e.message || e).slice(0, 80)}): measured again)`);
        for (const page of await browser.pages()) await page.close().catch(() => {});
        results.push(...await measureHeard({ openPage: openPageIn(browser, siteUrl), sleep, output }));
      }
    }
    return { results, device: output.pipeMs };
  } catch (e) {
    return { error: String(e && e.message || e) };
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (output) await output.stop().catch(() => {});
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A tab of browser on the site, its errors printed, loaded up to the enabled start button.
const openPageIn = (browser, siteUrl) => async (query, { before }) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 720 });
  page.on('pageerror', (e) => console.log('page error: ' + e));
  await before(page);
  await page.goto(siteUrl + 'index.html' + query);
  await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
  return page;
};

// The table of one engine's runs: per action, the change, the old sound
// heard over the new picture (stale: a seek's or a drag's positive change,
// a pause's, the song's start heard over a link's frame) and the lag, each
// the median of the runs and the worst (largest distance from 0).
const kTableRows = [['start', (r) => r.kind === 'start'], ['link start', (r) => r.kind === 'link'],
  ['key seek', (r) => r.kind === 'seek' && r.how === 'key'], ['bar press', (r) => r.kind === 'seek' && r.how === 'bar'],
  ['drag', (r) => r.kind === 'seek' && r.how === 'drag'], ['pause', (r) => r.kind === 'pause'],
  ['resume', (r) => r.kind === 'resume']];
function stale(r) {
  if (r.kind === 'link') return r.oldHeard ? Math.max(0, r.staleOverStill) : 0;
  if (r.kind === 'seek' || r.kind === 'pause') return Math.max(0, r.change);
  return NaN;
}
export function heardTable(results) {
  const lines = ['action        change median/worst   stale median/worst   lag median/worst   (measured)'];
  for (const [name, pick] of kTableRows) {
    const rows = results.filter(pick), good = rows.filter((r) => !r.error);
    const column = (value) => {
      const v = good.map(value).filter((x) => !Number.isNaN(x));
      if (!v.length) return '-'.padEnd(20);
      const worst = v.reduce((w, x) => (Math.abs(x) > Math.abs(w) ? x : w), 0);
      return `${fmt(median(v))} / ${fmt(worst)}`.padEnd(20);
    };
    lines.push(`${name.padEnd(13)} ${column((r) => r.change)}  ${column(stale)} ${column((r) => r.lag)} ` +
      `(${good.length} of ${rows.length})`);
  }
  return lines.join('\n');
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The engines with a real output: Chromium without puppeteer's --mute-audio,
// Firefox ESR, WebKitGTK (its MiniBrowser letting pages play sound, driven
// through webdriver_page.mjs), each playing to a sink of its own (output_sink.mjs)
// (bench/web/output_latency.mjs launches them too).
export async function launchHeard(name, env) {
  if (name === 'webkit') {
    const { launch } = await import('./engines.mjs');
    const { webdriverBrowser } = await import('./webdriver_page.mjs');
    return webdriverBrowser(await launch('webkit', { env, autoplay: true }));
  }
  const puppeteer = (await import('puppeteer-core')).default;
  const root = process.getuid && process.getuid() === 0;
  if (name === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: process.env.VIRL_FIREFOX || '/usr/bin/firefox-esr',
      headless: true, env: { ...process.env, ...env }, protocolTimeout: 90000,
      // Whole microseconds on the page's clocks, for placing the frames against the device's.
      extraPrefsFirefox: { 'privacy.reduceTimerPrecision': false } });
  }
  return puppeteer.launch({ executablePath: process.env.VIRL_CHROMIUM || '/usr/bin/chromium', headless: true,
    env: { ...process.env, ...env }, protocolTimeout: 90000, ignoreDefaultArgs: ['--mute-audio'],
    args: [...(root ? ['--no-sandbox'] : []), '--window-size=960,720'] });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const option = (name) => { const i = args.indexOf(name); return i < 0 ? null : args.splice(i, 2)[1]; };
  const engines = option('--output');
  const pipeMs = Number(option('--pipe-ms') || 46);
  const suspend = args.includes('--suspend') && args.splice(args.indexOf('--suspend'), 1).length > 0;
  const [siteUrl, runs = '1'] = args;
  if (!siteUrl) {
    console.error('usage: node heard_checks.mjs SITE_URL [RUNS] [--output chromium,firefox,webkit [--pipe-ms MS] [--suspend]]');
    process.exit(2);
  }
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  if (engines) {
    for (const name of engines.split(',')) {
      const { results, error, device } = await heardInEngine(name, siteUrl, sleep, Number(runs), { pipeMs, suspend });
      if (error) {
        console.log(`${name}: not measured: ${error}`);
        continue;
      }
      if (process.env.VIRL_HEARD_VERBOSE) for (const r of results) console.log(`  ${name}: ` + describe(r));
      console.log(`${name}, a real output (a ${device.toFixed(0)} ms device${suspend ? ' suspended when idle' : ''}), ` +
        `${runs} runs, ms:`);
      console.log(heardTable(results));
      for (const r of results) if (r.error) console.log(`  ${r.kind} (${r.how || ''}): ${r.error}`);
    }
    process.exit(0);
  }
  const { launchChromium } = await import('./chromium.mjs');
  const browser = await launchChromium();
  const openPage = openPageIn(browser, siteUrl);
  const all = [];
  for (let run = 0; run < Number(runs); ++run) {
    const results = await measureHeard({ openPage, sleep });
    console.log(`run ${run + 1}`);
    for (const r of results) console.log('  ' + describe(r));
    all.push(...results);
  }
  console.log('summary (ms): action  change min/median/max  lag min/median/max  picture after the input median');
  for (const kind of ['start', 'link', 'seek', 'pause', 'resume', 'delay']) {
    const rows = all.filter((r) => r.kind === kind && !r.error);
    const stat = (key) => {
      const v = rows.map((r) => r[key]).sort((a, b) => a - b);
      return v.length ? `${fmt(v[0])}/${fmt(v[Math.floor(v.length / 2)])}/${fmt(v.at(-1))}` : '-';
    };
    console.log(`  ${kind.padEnd(7)} ${stat('change').padEnd(22)} ${stat('lag').padEnd(22)} ${stat('response').split('/')[1] || '-'}` +
      `  (${rows.length} of ${all.filter((r) => r.kind === kind).length})`);
  }
  await browser.close();
}
