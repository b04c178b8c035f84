// The reading of an engine's output timestamps (src/web/site/output_time.js),
// under Node, one table of samples as the engines give them: Chromium's
// stamps say when their context time is heard; Firefox ESR's trail by the
// output latency in both fields (its context time is currentTime less
// outputLatency, its page time that much before the callback), so heard
// time must be its context time at the callback's own moment; a device
// waking from suspend keeps the stamp's context time still, and nothing is
// heard until it moves; an engine without stamps is read by currentTime
// less the reported latency. Ends with "N passed, N failed".
import { makeOutputReader, readHeard, renderTime, restartOutputReader } from '../../src/web/site/output_time.js';

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed += 1; else failed += 1;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${ok ? '' : ': ' + detail}`);
}
const near = (a, b) => Math.abs(a - b) < 1e-9;

// A sample of an engine rendering at context time ct at page time nowMs, the
// last callback ago ms before, heard `latency` s after rendering.
function chromium(ct, nowMs, ago, latency) {
  return { currentTime: ct, now: nowMs, outputLatency: latency - 0.023, baseLatency: 0.023,
    stamp: { contextTime: ct - ago / 1000 - latency, performanceTime: nowMs - ago } };
}
// Firefox: its block ending at context time ct was rendered at page time
// renderedMs; sampled ago ms later. Its currentTime stays ct until the next block.
function firefox(ct, renderedMs, ago, latency) {
  return { currentTime: ct, now: renderedMs + ago, outputLatency: latency, baseLatency: 0,
    stamp: { contextTime: ct - latency, performanceTime: renderedMs - latency * 1000 } };
}

// Each case: name, the samples in order, and the last reading wanted.
const cases = [
  ['Chromium: the stamp moved on by the page clock', [chromium(2.0, 5000, 4, 0.13), chromium(2.1, 5100, 6, 0.13)],
    { time: 2.1 - 0.006 - 0.13 + 0.006, valid: true, shiftMs: 0 }],
  // Firefox's blocks of 11.6 ms: the stamp's context time steps by them.
  ['Firefox ESR: the stamp taken as one output latency and half a block late',
    [firefox(2.0, 5000, 3, 0.0632), firefox(2.0116, 5011.6, 7, 0.0632)],
    { time: 2.0116 - 0.0058 + 0.007 - 0.0632, valid: true, shiftMs: 63.2 }],
  ['Firefox ESR with a latency over the stamp\'s 100 ms reach',
    [firefox(2.0, 5000, 3, 0.15), firefox(2.0116, 5011.6, 9, 0.15)],
    { time: 2.0116 - 0.0058 + 0.009 - 0.15, valid: true, shiftMs: 150 }],
  ['Firefox ESR: the block is the smallest step seen',
    [firefox(2.0, 5000, 3, 0.0632), firefox(2.0232, 5023.2, 3, 0.0632), firefox(2.0348, 5034.8, 5, 0.0632)],
    { time: 2.0348 - 0.0058 + 0.005 - 0.0632, valid: true, shiftMs: 63.2 }],
  ['a first stamp alone: not yet known to move', [chromium(2.0, 5000, 4, 0.13)],
    { time: 2.0 - 0.13, valid: false, shiftMs: null }],
  ['a waking device: the stamp stands still, nothing heard yet',
    [chromium(0.5, 5000, 4, 0.13), { ...chromium(0.6, 5100, 4, 0.13), stamp: chromium(0.5, 5000, 4, 0.13).stamp }],
    { time: 0.6 - 0.13, valid: false, shiftMs: null }],
  ['no stamp yet (page time 0)', [{ ...chromium(1.0, 5000, 4, 0.13), stamp: { contextTime: 0, performanceTime: 0 } }],
    { time: 1.0 - 0.13, valid: false, shiftMs: null }],
  ['an engine without stamps or latencies: currentTime', [{ currentTime: 3.0, now: 1, stamp: null }],
    { time: 3.0, valid: false, shiftMs: null }],
  ['a stalled output: the stamp moved on 100 ms at most',
    [chromium(2.0, 5000, 4, 0.13), chromium(2.1, 5100, 4, 0.13), { ...chromium(2.1, 5100, 4, 0.13), now: 5600 }],
    { time: 2.1 - 0.004 - 0.13 + 0.1, valid: true, shiftMs: 0 }],
  ['decided once: Firefox\'s shift stays though a later stamp looks like Chromium\'s',
    [firefox(2.0, 5000, 3, 0.0632), firefox(2.0116, 5011.6, 3, 0.0632),
      { ...chromium(2.0232, 5023.2, 3, 0.0632), outputLatency: 0.0632, baseLatency: 0 }],
    // its stamp 1.957 s at 5020.2 ms, a step of 8.6 ms the block now: still shifted by 63.2 ms
    { time: 1.957 + (3 - 63.2 - 4.3) / 1000, valid: true, shiftMs: 63.2 }],
];
for (const [name, samples, want] of cases) {
  const reader = makeOutputReader();
  let got = null;
  for (const sample of samples) got = { time: readHeard(reader, sample), valid: reader.valid };
  check(name, near(got.time, want.time) && got.valid === want.valid &&
    (want.shiftMs === null ? reader.shiftMs === null : near(reader.shiftMs, want.shiftMs)),
  `got ${JSON.stringify({ ...got, shiftMs: reader.shiftMs })}, want ${JSON.stringify(want)}`);
}

// The device woken again: its stamps must move anew before a start counts as heard.
{
  const reader = makeOutputReader();
  readHeard(reader, chromium(2.0, 5000, 4, 0.13));
  const before = { time: readHeard(reader, chromium(2.1, 5100, 4, 0.13)), valid: reader.valid };
  restartOutputReader(reader);
  const after = { time: readHeard(reader, chromium(2.2, 5200, 4, 0.13)), valid: reader.valid };
  check('a context that runs again: its stamps must move anew', before.valid && !after.valid && reader.shiftMs === 0,
    JSON.stringify({ before, after, shiftMs: reader.shiftMs }));
}
// Where a sound started now begins: Chromium's currentTime; Firefox's stamp
// moved on by the page clock when its currentTime is a stale copy (a long task).
{
  const table = [
    ['Chromium: currentTime', [chromium(2.0, 5000, 4, 0.13), chromium(2.1, 5100, 4, 0.13)], 2.1],
    ['Firefox ESR: the block being rendered, moved on since', [firefox(2.0, 5000, 3, 0.0632),
      firefox(2.0116, 5011.6, 3, 0.0632)], 2.0116 + 0.003],
    ['Firefox ESR after a 20 ms task: the stamp moved on past the stale currentTime', [firefox(2.0, 5000, 3, 0.0632),
      firefox(2.0116, 5011.6, 20, 0.0632)], 2.0116 + 0.020],
    ['Firefox ESR before its stamps moved: currentTime', [{ ...firefox(2.0, 5000, 3, 0.0632), now: 5020 }], 2.0],
  ];
  for (const [name, samples, want] of table) {
    const reader = makeOutputReader();
    for (const sample of samples) readHeard(reader, sample);
    const got = renderTime(reader, samples.at(-1));
    check(`render time: ${name}`, near(got, want), `got ${got}, want ${want}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
