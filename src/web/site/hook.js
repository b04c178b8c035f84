// The page's one window for tests and measuring scripts: window.virlHook,
// documented in docs/web_hook.md. The page tells it what happens (notify), it
// tells whoever listens; it keeps no counts (the recorders live with the
// tests, tests/web) and has one switch, for measuring (setPrepare). Tests
// drive the page as a user does (keys, pointer, touch) and read this object;
// the program's measuring export is read here alone, outside the page's own
// path. Its fields:
//   listen(fn)       calls fn(event, detail) for each of:
//                      'run'    a run starts (a press of start or play again)
//                      'shown'  the run's start-up has finished; detail.fromMs
//                               is the #t= moment it started at (0: the start),
//                               whose frame is on the canvas now
//                      'play'   the program moved the music to detail.songMs
//                               (a start or a seek; detail.paused: only the
//                               point it resumes from moved)
//                      'rows'   rows of a frame reached the canvas
//                      'frame'  the program drew a frame: detail.dueMs, the grid
//                               point it was due at, detail.drawnMs, the clock
//                               reading when it was drawn (ms of the page's clock)
//                      'ended'  the show ended
//                      'decoded' the whole track has arrived and is
//                               decoded: detail.by is 'page' (the page's
//                               own decoder, vorbis.js), or 'none' when it
//                               could not be fetched or decoded (the show
//                               plays silent)
//                      'fullscreen' the page asked the browser for fullscreen
//                               (detail.on true) or to leave it (false)
//   state            the page's state (state.js), to read
//   facts            the program's facts (program.js), to read
//   audioContext()   the page's AudioContext, null before the first press
//   heardSongMs()    the song time being heard now, ms, null when nothing plays
//   songMs()         the program's song time now, ms (what the picture's clock reads)
//   shownMs()        song time of the frame the picture stands at, ms (-1 outside a run)
//   paused()         whether the player is paused
//   trackMs()        the track's length, ms (heard song times wrap at it), Infinity until all of it
//                    is decoded, 0 without a track
//   measures()       the program's measures: { preparedFrames, savedBytes,
//                    prepareMs, turnsMs, presentMs, lastFrame, lastPatternFrame }
//   setPrepare(on)   turns the program's preparation of seeks off or on from
//                    now on (to measure what it costs)
// main.js hands it the answers (provideHook), so that this module imports
// nothing and every module may tell it what happens.
const listeners = [];

// Tells the listeners; nothing to do when there are none.
export function notify(event, detail) {
  for (const listener of listeners) listener(event, detail);
}

// The program's measuring export (web_main.cpp, virl_web_measures).
function measures() {
  return JSON.parse(Module.UTF8ToString(Module._virl_web_measures()));
}

// answers: { state, facts, audioContext, heardSongMs, songMs, shownMs, paused, trackMs, setPrepare }.
export function provideHook(answers) {
  window.virlHook = Object.freeze({ listen(fn) { listeners.push(fn); }, measures, ...answers });
}
