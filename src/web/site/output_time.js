// The context time being heard now, from an engine's output timestamp: a
// pure reading of one sample of the context (its currentTime, its
// getOutputTimestamp(), its outputLatency and baseLatency, performance.now())
// with what the readings so far decided (`reader`, made by makeOutputReader,
// one per audio context). Engines read their stamps two ways:
//  - Chromium and WebKit: the stamp's performanceTime is the page time its
//    contextTime is heard at;
//  - Firefox ESR: both of the stamp's fields trail by the output latency (its
//    contextTime is currentTime less outputLatency, its performanceTime the
//    moment of the call less the same), so read the first way it says the
//    sound is heard as it is rendered, 60-350 ms early.
// Which way is decided once, from the first stamp that moves: a stamp that
// puts the heard time within half the reported latency (outputLatency +
// baseLatency) of currentTime is taken as that latency late. Until a stamp
// is there and its context time has moved (a device waking from suspend
// keeps it still), the reading is currentTime less the reported latency and
// is not `valid`: the start of a sound then is not yet heard.
//
// Firefox asks its device for the output latency once, the first time the
// page reads outputLatency or a stamp on a running context, and keeps that
// answer for good (for every context of the page at that sample rate, across
// suspends). Asked as its stream starts, the answer is far off what is heard
// and grows towards it over the stream's first second (measured on devices
// that record what they play, tests/web/output_sink.mjs: 35-84 ms where
// 73 ms is heard, 45 where 354 is; asked 1 s in, within 5 ms of it). Such an
// engine shows itself before its context runs: its stamp is made at the
// call (its performanceTime is the moment asked, less a latency not known
// yet: 0), where the others give a page time of 0. For it (`asksOnce`)
// nothing is asked until the context has rendered kSettleS (mayAsk), and a
// sound started before then begins there (renderTime), so that the first
// start is heard, and seen, with a latency that holds.
// Such an engine's currentTime is besides a copy taken by the page's thread
// between its tasks: after a long task (a seek drawing its way to its frame)
// it lies behind what is being rendered, and a sound started at it starts
// late (measured: the picture then led the sound by 10-25 ms after seeks).
// renderTime gives the better reading there: the readings of the last half
// second moved on by the page clock (the readings see it every frame).
// Invariant: once decided, shiftMs stays for the reader's context; asksOnce
// is decided before the context runs.
const kMaxSinceMs = 100;  // a stamp moved on by the page clock at most this far (the audio may stall)
const kMaxCopyAgeMs = 500;  // a stale currentTime moved on at most this far (a longer stall is the audio's)
// An engine that asks its latency once is asked after its context has
// rendered this long (s): its answer has settled by then on devices of up to
// about 400 ms (1 s for 354 ms, 0.5 s for 194 ms, 0.2 s for 73 ms).
export const kSettleS = 1.0;

export function makeOutputReader() {
  return Object.seal({
    lastContextTime: -1,  // the latest stamp's contextTime, s (-1: none yet)
    moved: false,         // a stamp's contextTime has moved: the device runs
    shiftMs: null,        // how late the engine's performanceTime is, ms (null: not decided yet)
    asksOnce: false,      // the engine asks its output latency once: ask it only after kSettleS
    copyTime: -1,         // the latest currentTime read, s (-1: none yet)
    copySeenAt: 0,        // performance.now() when it was first read, ms
    leadTime: 0,          // of the readings in the last kMaxCopyAgeMs, the currentTime (s) ...
    leadAt: -1,           // ... and page time (ms, -1: none) furthest ahead of the page clock
    stampAtCall: false,   // the trailing stamps are made at the call (they step with currentTime)
    valid: false,         // the latest reading came from a moving stamp
  });
}

// A device woken again (the context ran again after a stop): its stamps must move anew.
export function restartOutputReader(reader) {
  reader.lastContextTime = -1;
  reader.moved = false;
  reader.copyTime = -1;
  reader.leadAt = -1;
}

// Notes when the sample's currentTime was first seen, and the reading that
// lies furthest ahead of the page clock: what is rendered lies at least that
// far ahead now (the engine renders at the page clock's pace), however stale
// the latest copy.
function noteCopy(reader, sample) {
  if (reader.leadAt < 0 || sample.now - reader.leadAt > kMaxCopyAgeMs ||
      sample.currentTime - reader.leadTime > (sample.now - reader.leadAt) / 1000) {
    reader.leadTime = sample.currentTime;
    reader.leadAt = sample.now;
  }
  if (sample.currentTime === reader.copyTime) return;
  reader.copyTime = sample.currentTime;
  reader.copySeenAt = sample.now;
}

// A stamp taken before the context first runs (as getOutputTimestamp gives
// it, or null): nothing has been heard yet, so a stamp with a page time is
// made at the call, by an engine that asks its latency once (see above).
export function noteStampBeforeRunning(reader, stamp) {
  reader.asksOnce = !!stamp && stamp.performanceTime > 0;
}

// Whether the context's stamps and latencies may be read now (currentTime, s).
export function mayAsk(reader, currentTime) {
  return !reader.asksOnce || currentTime >= kSettleS;
}

// sample: { currentTime (s), stamp ({ contextTime (s), performanceTime (ms) } or null), outputLatency (s,
// undefined where the engine has none), baseLatency (s, likewise), now (performance.now(), ms) }.
// Returns the context time heard now (s); reader.valid says whether a moving
// stamp says it. (Nothing is made per call: the page reads it every frame.)
export function readHeard(reader, sample) {
  const reported = (sample.outputLatency || 0) + (sample.baseLatency || 0);
  noteCopy(reader, sample);
  reader.valid = false;
  const stamp = sample.stamp;
  if (!stamp || !(stamp.performanceTime > 0)) return sample.currentTime - reported;
  if (reader.lastContextTime >= 0 && stamp.contextTime > reader.lastContextTime) reader.moved = true;
  reader.lastContextTime = stamp.contextTime;
  if (!reader.moved) return sample.currentTime - reported;
  reader.valid = true;
  if (reader.shiftMs === null) {
    const implied = sample.currentTime - (stamp.contextTime + Math.max(0, sample.now - stamp.performanceTime) / 1000);
    reader.shiftMs = reported > 0.005 && implied < reported / 2 ? reported * 1000 : 0;
  }
  if (reader.shiftMs === 0) {
    const since = Math.min(Math.max(sample.now - stamp.performanceTime, 0), kMaxSinceMs);
    return stamp.contextTime + since / 1000;
  }
  // A trailing stamp: its context time is heard one latency after its page
  // time, so a moment ago may lie before it. (Firefox ESR 153 makes its
  // stamp at the call: this is its currentTime less the latency, a copy that
  // steps by its blocks. Measured in steady play on devices that record what
  // they play, that is what is heard within 3 ms over eight runs on 46 and
  // 371 ms devices; moving the copy on by the page clock since it was first
  // seen, less half a block, put the picture 3-7 ms late.)
  const since = sample.now - stamp.performanceTime - reader.shiftMs;
  reader.stampAtCall = Math.abs(since) <= 2;  // (2 ms: the page clock's rounding)
  return stamp.contextTime + Math.min(Math.max(since, -kMaxSinceMs), kMaxSinceMs) / 1000;
}

// How long the heard time read last has stood (ms, now: performance.now()):
// for stamps made at the call, the time since currentTime was first seen at
// its value (at most kMaxSinceMs), 0 for the others, which move on with the
// page clock. A reading that steps by blocks, several at a time now and then,
// lies on the median where the sound is, but a start is heard when the
// sound reaches it, not when the next step comes: the wait for a start is
// shortened by this much (the picture was put 6-15 ms late after seeks).
export function standingMs(reader, now) {
  if (!reader.stampAtCall || !reader.valid) return 0;
  return Math.min(Math.max(0, now - reader.copySeenAt), kMaxSinceMs);
}

// The context time from which a sound started now is sure to be heard
// whole (where to start it, s): currentTime, or for an engine whose stamps
// trail (shiftMs > 0) the latest of the stamp's context time moved on by the
// page clock and the reading of the last kMaxCopyAgeMs furthest ahead of the
// page clock moved on since; for an engine not to be asked yet, kSettleS,
// when its latency will be known. (Later than what is rendered only costs a
// few ms before the sound starts; earlier puts the sound late: a copy first
// seen after a long task may be as stale as the task is long.)
export function renderTime(reader, sample) {
  noteCopy(reader, sample);
  if (!mayAsk(reader, sample.currentTime)) return kSettleS;
  const stamp = sample.stamp;
  if (!reader.moved || !(reader.shiftMs > 0) || !stamp || !(stamp.performanceTime > 0)) return sample.currentTime;
  return Math.max(sample.currentTime, reader.leadTime + (sample.now - reader.leadAt) / 1000,
    stamp.contextTime + Math.max(0, sample.now - stamp.performanceTime) / 1000);
}

// The context time being rendered now (s), where a sound stopped now ends:
// currentTime, or for an engine whose stamps trail the stamp's context time
// moved on by the page clock, when that is later. Not moved on by the copy's
// age: the engine renders several blocks at once now and then, and between
// them it stops a sound where its currentTime says (moved on, a pause's
// picture ran up to 25 ms past its sound's end).
export function endTime(reader, sample) {
  noteCopy(reader, sample);
  const stamp = sample.stamp;
  if (!reader.moved || !(reader.shiftMs > 0) || !stamp || !(stamp.performanceTime > 0)) return sample.currentTime;
  return Math.max(sample.currentTime, stamp.contextTime + Math.max(0, sample.now - stamp.performanceTime) / 1000);
}
