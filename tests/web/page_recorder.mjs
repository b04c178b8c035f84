// What the browser checks measure on the page, recorded by the tests
// themselves: recordPage runs in the page before its scripts (installed with
// page.evaluateOnNewDocument) and keeps window.virlStats up to date from the
// page's hook (window.virlHook, src/web/site/hook.js) and the inputs' own
// events. The page keeps no counts of its own.
//   virlStats.pressMs     performance.now() at the first run's press
//   virlStats.musicMs     performance.now() when the music first played
//   virlStats.runs, ended runs started, shows ended
//   virlStats.heldFrame   the canvas's RGBA right after a #t= start's start-up
//   virlStats.frames      the latest 4000 frames drawn: { due, drawn } (the
//                         program's clock, ms), at (performance.now()), heard
//                         (the song time being heard, null when nothing plays)
//                         and picture (the program's song time), read at one instant
//   virlStats.seeks       { input, shown }: a seek's input event time and when
//                         the first rows after it reached the canvas
//   virlStats.longTasks   the latest 1000 long tasks: { start, duration }
export function recordPage() {
  const kFramesKept = 4000;
  // The keys after which the page shows a new moment (pause and seek keys).
  const kMomentKeys = new Set([' ', 'k', 'K', 'ArrowLeft', 'ArrowRight', 'Home', 'End', ',', '.',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9']);
  const stats = { pressMs: null, musicMs: null, runs: 0, ended: 0, heldFrame: null, frames: [], seeks: [],
    longTasks: [] };
  window.virlStats = stats;
  let inputMs;           // the latest input that may seek (event time)
  let seekShown = false;  // the music moved: the next rows shown are the frame it moved to

  addEventListener('keydown', (event) => {
    if (kMomentKeys.has(event.key) && !event.ctrlKey && !event.metaKey) inputMs = event.timeStamp;
  }, true);
  const onBar = (event) => event.target instanceof Element && event.target.closest('#seek') !== null;
  addEventListener('pointerdown', (event) => { if (onBar(event) && event.button <= 0) inputMs = event.timeStamp; }, true);
  addEventListener('pointermove', (event) => { if (onBar(event) && event.buttons & 1) inputMs = event.timeStamp; }, true);

  function record(event, detail) {
    if (event === 'run') {
      stats.runs += 1;
      if (stats.pressMs === null) stats.pressMs = performance.now();
    } else if (event === 'shown') {
      if (detail.fromMs > 0)
        stats.heldFrame = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data.slice();
    } else if (event === 'play') {
      seekShown = true;
      if (!detail.paused && stats.musicMs === null) stats.musicMs = performance.now();
    } else if (event === 'rows') {
      if (seekShown) {
        seekShown = false;
        if (inputMs !== undefined) stats.seeks.push({ input: inputMs, shown: performance.now() });
      }
    } else if (event === 'frame') {
      if (stats.frames.length >= kFramesKept) stats.frames.shift();
      const heard = virlHook.heardSongMs();
      stats.frames.push({ due: detail.dueMs, drawn: detail.drawnMs, at: performance.now(), heard,
        picture: virlHook.songMs() });
    } else if (event === 'ended') {
      stats.ended += 1;
    }
  }
  document.addEventListener('DOMContentLoaded', () => { if (window.virlHook) virlHook.listen(record); });

  if (window.PerformanceObserver && (PerformanceObserver.supportedEntryTypes || []).includes('longtask')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (stats.longTasks.length >= 1000) stats.longTasks.shift();
        stats.longTasks.push({ start: entry.startTime, duration: entry.duration });
      }
    }).observe({ entryTypes: ['longtask'] });
  }
}
