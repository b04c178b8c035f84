// What an engine reports of its output against what its device plays: for
// each of a few fresh audio contexts (a tab each), the output latency the
// engine reports when first asked ASK_MS after its context runs (Firefox
// answers once per stream, with the latency of that moment), and how long
// after the page sees a context time in currentTime that moment is heard:
// eight clicks played on a device that records what it plays, at the time it
// plays it (tests/web/output_sink.mjs, a FIFO of PIPE_MS), found in the
// recording and put on the page's clock through the wall clock.
//   node output_latency.mjs chromium|firefox SITE_URL [CONTEXTS] [ASK_MS] [--pipe-ms MS]
// SITE_URL: any page served over http (the clicks are made in it). Per
// context it prints the latency reported, the time from currentTime to what
// is heard (median of the clicks, each the median over the samples within
// 300 ms of it, as the page reads them: performance.now() against the
// currentTime of that moment) and the difference. A benchmark, not a test.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchHeard, wallLessPerf } from '../../tests/web/heard_checks.mjs';
import { startOutputSink } from '../../tests/web/output_sink.mjs';

const args = process.argv.slice(2);
const pipeAt = args.indexOf('--pipe-ms');
const pipeMs = pipeAt < 0 ? 46 : Number(args.splice(pipeAt, 2)[1]);
const [engine, siteUrl, contexts = '4', askMs = '1000'] = args;
if (!['chromium', 'firefox'].includes(engine) || !siteUrl) {
  console.error('usage: node output_latency.mjs chromium|firefox SITE_URL [CONTEXTS] [ASK_MS] [--pipe-ms MS]');
  process.exit(2);
}
const kClicks = 8, kSpacingS = 0.25;

// Runs in the page: a button whose press makes the context (sound is allowed from a press).
function addButton() {
  const button = document.createElement('button');
  button.id = 'virl-latency-start';
  button.style = 'position: fixed; left: 0; top: 0; width: 200px; height: 100px; z-index: 99';
  button.onclick = () => { window.virlLatencyContext = new AudioContext({ latencyHint: 'playback' }); };
  document.body.appendChild(button);
}

// Runs in the page: the context made by the press, clicks from 0.6 s on, and
// every 3 ms [performance.now(), currentTime, outputLatency (null until asked)].
async function playClicks({ askMs, clicks, spacingS }) {
  const context = window.virlLatencyContext;
  await context.resume();
  const t0 = performance.now();
  const click = context.createBuffer(1, 32, context.sampleRate);
  click.getChannelData(0).fill(0.8);
  while (context.currentTime === 0) await new Promise((resolve) => setTimeout(resolve, 2));
  const first = context.currentTime + 0.6;
  const times = [];
  for (let i = 0; i < clicks; ++i) {
    const source = context.createBufferSource();
    source.buffer = click;
    source.connect(context.destination);
    source.start(first + i * spacingS);
    times.push(first + i * spacingS);
  }
  const samples = [];
  await new Promise((resolve) => {
    const timer = setInterval(() => {
      const now = performance.now();
      samples.push([now, context.currentTime, now - t0 >= askMs ? context.outputLatency : null]);
      if (context.currentTime > first + clicks * spacingS + 0.4) { clearInterval(timer); resolve(); }
    }, 3);
  });
  await context.close();
  return { samples, times };
}

const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'virl-latency-'));
const sink = await startOutputSink(dir, { pipeMs });
const browser = await launchHeard(engine, sink.env);
try {
  console.log(`${engine}, a device of ${sink.pipeMs.toFixed(0)} ms asked, the latency asked ${askMs} ms after the context runs:`);
  for (let c = 0; c < Number(contexts); ++c) {
    const page = await browser.newPage();
    await page.goto(siteUrl);
    await page.evaluate(addButton);
    await page.click('#virl-latency-start');
    const sinceWallMs = Date.now();
    const { samples: log, times } = await page.evaluate(playClicks, { askMs: Number(askMs), clicks: kClicks, spacingS: kSpacingS });
    const offsetMs = await page.evaluate(wallLessPerf);
    await new Promise((resolve) => setTimeout(resolve, 200));
    const { samples, rate, t0WallMs } = sink.played();
    const onsets = [];
    for (let k = Math.max(0, Math.floor(((sinceWallMs - t0WallMs) / 1000) * rate)); k < samples.length / 2;) {
      if (samples[2 * k] > 8000) { onsets.push(k); k += Math.round(0.1 * rate); } else ++k;
    }
    const heardMs = onsets.map((frame) => t0WallMs + (frame / rate) * 1000 - offsetMs);
    const perClick = times.slice(0, heardMs.length).map((t, i) =>
      median(log.filter((s) => Math.abs(s[0] - heardMs[i]) < 300).map(([now, ct]) => heardMs[i] - (now + (t - ct) * 1000))));
    const reported = log.find((s) => s[2] !== null);
    const heard = median(perClick);
    const latency = reported ? reported[2] * 1000 : NaN;
    console.log(`  context ${c + 1}: ${heardMs.length} of ${kClicks} clicks heard; reported ${latency.toFixed(1)} ms, ` +
      `heard ${heard.toFixed(1)} ms after currentTime (clicks ${Math.min(...perClick).toFixed(1)}..${Math.max(...perClick).toFixed(1)}), ` +
      `reported less heard ${(latency - heard).toFixed(1)} ms`);
    await page.close();
  }
} finally {
  await browser.close();
  await sink.stop();
  fs.rmSync(dir, { recursive: true, force: true });
}
