// The reading of an engine's output timestamps (src/web/site/output_time.js),
// under Node, one table of samples as the engines give them: Chromium's
// stamps say when their context time is heard; Firefox ESR's trail by the
// output latency in both fields (its context time is currentTime less
// outputLatency, its page time that much before the call), so heard time
// must be its context time at the call's own moment; a device waking from
// suspend keeps the stamp's context time still, and nothing is heard until
// it moves; an engine without stamps is read by currentTime less the
// reported latency. Then real readings of Firefox ESR against what its
// device played (tests/web/output_sink.mjs), and when an engine that asks
// its latency once may be asked. Ends with "N passed, N failed".
import { endTime, kSettleS, makeOutputReader, mayAsk, noteStampBeforeRunning, readHeard, renderTime, restartOutputReader,
  standingMs } from '../../src/web/site/output_time.js';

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
// Firefox ESR 153 as measured: its stamp made at the call, both fields one
// latency back from currentTime and performance.now().
function firefoxAtCall(ct, nowMs, latency) {
  return { currentTime: ct, now: nowMs, outputLatency: latency, baseLatency: 0,
    stamp: { contextTime: ct - latency, performanceTime: nowMs - latency * 1000 } };
}

// Each case: name, the samples in order, and the last reading wanted.
const cases = [
  ['Chromium: the stamp moved on by the page clock', [chromium(2.0, 5000, 4, 0.13), chromium(2.1, 5100, 6, 0.13)],
    { time: 2.1 - 0.006 - 0.13 + 0.006, valid: true, shiftMs: 0 }],
  // Firefox's blocks of 11.6 ms: the stamp's context time steps by them.
  ['Firefox ESR: the stamp taken as one output latency late',
    [firefox(2.0, 5000, 3, 0.0632), firefox(2.0116, 5011.6, 7, 0.0632)],
    { time: 2.0116 + 0.007 - 0.0632, valid: true, shiftMs: 63.2 }],
  ['Firefox ESR with a latency over the stamp\'s 100 ms reach',
    [firefox(2.0, 5000, 3, 0.354), firefox(2.0116, 5011.6, 9, 0.354)],
    { time: 2.0116 + 0.009 - 0.354, valid: true, shiftMs: 354 }],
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
    // its stamp 1.957 s at 5020.2 ms: still shifted by 63.2 ms
    { time: 1.957 + (3 - 63.2) / 1000, valid: true, shiftMs: 63.2 }],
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
    // Firefox ESR 153 makes its stamp at the call: only the copy's age tells how stale it is.
    ['Firefox ESR 153 after a 150 ms task: currentTime moved on since it was first seen',
      [firefoxAtCall(2.0, 5000, 0.0686), firefoxAtCall(2.0116, 5011.6, 0.0686), firefoxAtCall(2.0116, 5161.6, 0.0686)],
      2.0116 + 0.150],
    ['Firefox ESR 153 after a 190 ms task, its copy new yet stale: the reading before it moved on',
      [firefoxAtCall(2.0, 5000, 0.0686), firefoxAtCall(2.0116, 5011.6, 0.0686), firefoxAtCall(2.0232, 5201.6, 0.0686)],
      2.0116 + 0.190],
    ['Firefox ESR 153 read again after 1 s: a reading over 500 ms old says nothing',
      [firefoxAtCall(2.0, 5000, 0.0686), firefoxAtCall(2.0116, 5011.6, 0.0686), firefoxAtCall(2.0116, 6011.6, 0.0686)],
      2.0116],
  ];
  for (const [name, samples, want] of table) {
    const reader = makeOutputReader();
    for (const sample of samples) readHeard(reader, sample);
    const got = renderTime(reader, samples.at(-1));
    check(`render time: ${name}`, near(got, want), `got ${got}, want ${want}`);
  }
}

// Where a sound stopped now ends, and how long the reading has stood: for
// Firefox ESR 153, whose engine now and then renders several blocks at once
// and stops a sound where its currentTime says, the copy is not moved on;
// the wait for a start is shortened by the time its reading has stood
// (Chromium's reading moves on with the page clock: 0).
{
  const standing = [firefoxAtCall(2.0, 5000, 0.0686), firefoxAtCall(2.0116, 5011.6, 0.0686),
    firefoxAtCall(2.0116, 5031.6, 0.0686)];
  const table = [
    ['Firefox ESR 153, its currentTime standing 20 ms', standing, 2.0116, 20],
    ['Chromium', [chromium(2.0, 5000, 4, 0.13), chromium(2.1, 5100, 4, 0.13)], 2.1, 0],
  ];
  for (const [name, samples, wantEnd, wantStanding] of table) {
    const reader = makeOutputReader();
    for (const sample of samples) readHeard(reader, sample);
    const got = [endTime(reader, samples.at(-1)), standingMs(reader, samples.at(-1).now)];
    check(`end time and standing: ${name}`, near(got[0], wantEnd) && near(got[1], wantStanding),
      `got ${got}, want ${[wantEnd, wantStanding]}`);
  }
}

// Real readings: Firefox ESR 153 on devices that record what they play, its
// latency asked 1 s into the stream; each sample [performance.now() ms,
// currentTime s, stamp contextTime s, stamp performanceTime ms,
// outputLatency s], and a click played at context time clickS heard at
// page time heardMs. Its currentTime is a copy that steps by blocks, now and
// then two at once, so one reading may be a block off; over the stretch the
// median is within 6 ms of what was heard.
{
  const table = [
    ['a 46 ms device (73 ms heard after the render)', 1.61, 1777.26, [
      [1779.14, 1.677642, 1.60907, 1710.568572, 0.068571], [1783.26, 1.692154, 1.623583, 1714.688572, 0.068571],
      [1787.44, 1.692154, 1.623583, 1718.868572, 0.068571], [1791.58, 1.692154, 1.623583, 1723.008572, 0.068571],
      [1795.7, 1.703764, 1.635193, 1727.128572, 0.068571], [1799.88, 1.703764, 1.635193, 1731.308572, 0.068571],
      [1804.04, 1.703764, 1.635193, 1735.468572, 0.068571], [1808.18, 1.715374, 1.646803, 1739.608572, 0.068571],
      [1812.32, 1.726984, 1.658413, 1743.748572, 0.068571], [1816.48, 1.726984, 1.658413, 1747.908572, 0.068571]]],
    ['a 371 ms device (354 ms heard after the render)', 1.61, 2099.34, [
      [2100.6, 1.967891, 1.610204, 1742.912926, 0.357687], [2104.76, 1.967891, 1.610204, 1747.072926, 0.357687],
      [2108.88, 1.979501, 1.621814, 1751.212926, 0.357687], [2113, 1.979501, 1.621814, 1755.312926, 0.357687],
      [2117.08, 1.979501, 1.621814, 1759.412926, 0.357687], [2121.24, 1.979501, 1.621814, 1763.552926, 0.357687],
      [2125.36, 1.979501, 1.621814, 1767.672926, 0.357687], [2129.46, 1.979501, 1.621814, 1771.772926, 0.357687],
      [2133.56, 1.996916, 1.639229, 1775.872926, 0.357687], [2137.68, 2.008526, 1.650839, 1779.992926, 0.357687]]],
  ];
  for (const [name, clickS, heardMs, samples] of table) {
    const reader = makeOutputReader();
    const errorsMs = samples.map(([now, currentTime, contextTime, performanceTime, outputLatency]) => {
      const time = readHeard(reader, { currentTime, now, outputLatency, baseLatency: 0, stamp: { contextTime, performanceTime } });
      return (time - (clickS + (now - heardMs) / 1000)) * 1000;
    }).slice(1);  // the first stamp alone is not yet known to move
    const median = [...errorsMs].sort((a, b) => a - b)[errorsMs.length >> 1];
    check(`Firefox ESR's real readings on ${name}: heard within 6 ms (median)`, reader.valid && Math.abs(median) < 6,
      `errors ${errorsMs.map((e) => e.toFixed(1)).join(' ')} ms`);
  }
}

// When an engine may be asked for its stamps and latency: one that made its
// stamp at the call before its context ran (Firefox ESR: page time 92.0 ms,
// the moment asked) only after kSettleS of context time, and a sound started
// before then begins there; Chromium's and WebKit's stamps before running
// have a page time of 0 and they are asked at once. (Real stamps.)
{
  const table = [
    ['Firefox ESR', { contextTime: 0, performanceTime: 92.0 }, true],
    ['Chromium', { contextTime: 0, performanceTime: 0 }, false],
    ['WebKitGTK', { contextTime: 0, performanceTime: 0 }, false],
    ['an engine without stamps', null, false],
  ];
  for (const [name, stamp, asksOnce] of table) {
    const reader = makeOutputReader();
    noteStampBeforeRunning(reader, stamp);
    const early = { currentTime: 0.2, now: 300, stamp: null, outputLatency: 0, baseLatency: 0 };
    const got = [mayAsk(reader, 0.2), mayAsk(reader, kSettleS), renderTime(reader, early)];
    const want = asksOnce ? [false, true, kSettleS] : [true, true, 0.2];
    check(`asked when: ${name}`, reader.asksOnce === asksOnce && got.every((v, i) => v === want[i]),
      `got ${JSON.stringify({ asksOnce: reader.asksOnce, got })}, want ${JSON.stringify(want)}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
