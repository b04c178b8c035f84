// The context time being heard now, from an engine's output timestamp: a
// pure reading of one sample of the context (its currentTime, its
// getOutputTimestamp(), its outputLatency and baseLatency, performance.now())
// with what the readings so far decided (`reader`, made by makeOutputReader,
// one per audio context). Engines read their stamps two ways:
//  - Chromium and WebKit: the stamp's performanceTime is the page time its
//    contextTime is heard at;
//  - Firefox ESR: both of the stamp's fields trail by the output latency (its
//    contextTime is currentTime less outputLatency, its performanceTime the
//    moment currentTime was rendered less the same), so read the first way
//    it says the sound is heard as it is rendered, 61-66 ms early. Its
//    currentTime besides is the end of the block just rendered, and the
//    output latency it reads once may or may not count that block (measured
//    on a device that records what it plays, tests/web/output_sink.mjs, the
//    picture led by 2-17 ms without the block and trailed by 5-14 ms with
//    all of it): what is heard is taken half a block (the smallest step of
//    the stamp's context time) further back.
// Which way is decided once, from the first stamp that moves: a stamp that
// puts the heard time within half the reported latency (outputLatency +
// baseLatency) of currentTime is taken as that latency late. Until a stamp
// is there and its context time has moved (a device waking from suspend
// keeps it still), the reading is currentTime less the reported latency and
// is not `valid`: the start of a sound then is not yet heard.
// Such an engine's currentTime is besides a copy taken by the page's thread
// between its tasks: after a long task (a seek drawing its way to its frame)
// it lies behind what is being rendered, and a sound started at it starts
// late. renderTime gives the better reading there.
// Invariant: once decided, shiftMs stays for the reader's context.
const kMaxSinceMs = 100;  // a stamp moved on by the page clock at most this far (the audio may stall)

export function makeOutputReader() {
  return Object.seal({
    lastContextTime: -1,  // the latest stamp's contextTime, s (-1: none yet)
    moved: false,         // a stamp's contextTime has moved: the device runs
    shiftMs: null,        // how late the engine's performanceTime is, ms (null: not decided yet)
    blockS: null,         // the smallest step of the stamp's context time seen, s (the engine's block)
    valid: false,         // the latest reading came from a moving stamp
  });
}

// A device woken again (the context ran again after a stop): its stamps must move anew.
export function restartOutputReader(reader) {
  reader.lastContextTime = -1;
  reader.moved = false;
}

// sample: { currentTime (s), stamp ({ contextTime (s), performanceTime (ms) } or null), outputLatency (s,
// undefined where the engine has none), baseLatency (s, likewise), now (performance.now(), ms) }.
// Returns the context time heard now (s); reader.valid says whether a moving
// stamp says it. (Nothing is made per call: the page reads it every frame.)
export function readHeard(reader, sample) {
  const reported = (sample.outputLatency || 0) + (sample.baseLatency || 0);
  reader.valid = false;
  const stamp = sample.stamp;
  if (!stamp || !(stamp.performanceTime > 0)) return sample.currentTime - reported;
  if (reader.lastContextTime >= 0 && stamp.contextTime > reader.lastContextTime) {
    reader.moved = true;
    const step = stamp.contextTime - reader.lastContextTime;
    if (reader.blockS === null || step < reader.blockS) reader.blockS = step;
  }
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
  // A trailing stamp: its context time is heard one latency and half a block
  // after its page time, so a moment ago may lie before it.
  const since = sample.now - stamp.performanceTime - reader.shiftMs - reader.blockS * 500;
  return stamp.contextTime + Math.min(Math.max(since, -kMaxSinceMs), kMaxSinceMs) / 1000;
}

// The context time being rendered now (s), where a sound started now begins:
// currentTime, or for an engine whose stamps trail (shiftMs > 0) the stamp's
// context time moved on by the page clock, when that is later.
export function renderTime(reader, sample) {
  const stamp = sample.stamp;
  if (!reader.moved || !(reader.shiftMs > 0) || !stamp || !(stamp.performanceTime > 0)) return sample.currentTime;
  return Math.max(sample.currentTime, stamp.contextTime + Math.max(0, sample.now - stamp.performanceTime) / 1000);
}
