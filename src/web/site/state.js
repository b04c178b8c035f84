// The page's state: one object, each field saying what it holds and in what
// unit, changed only through update() here, which then tells the watchers
// (the controls redraw the mute button, for one). Modules read it freely; no
// module reads another's private variables. What the program owns (song time,
// the shown frame, the pause) stays the program's: shownMs and paused are
// copies taken after each wake of its timer, for showing.
export const state = Object.seal({
  ready: false,     // the program and its production have loaded: a press starts the show at once
  startKept: false, // start was pressed before that: the show starts by itself once ready
  filesShare: 0,    // of the program's files, the share arrived, 0..1
  stepsShare: 0,    // of the program's loading steps (its loading bar), the share done, 0..1
  running: false,   // between a press of start (or play again) and the show's end
  showing: false,   // the program draws: its start-up has finished, the controls are up
  volume: 1,        // the volume slider, 0..1 (the gain is its square); remembered between visits
  muted: false,     // the music is muted (m, the mute button); remembered between visits
  audioDelayMs: 0,  // the listener's audio delay, ms (keys - and +): positive, the sound is heard that much
                    // later than the output reports, and the picture waits for it; remembered between visits
  shownMs: 0,       // song time of the frame the picture stands at, ms (the program's, after its latest wake)
  paused: false,    // the player is paused (the program's, after its latest wake)
});

const watchers = [];

// Changes the fields named in changes and tells the watchers which changed.
export function update(changes) {
  const changed = {};
  let any = false;
  for (const [name, value] of Object.entries(changes)) {
    if (state[name] === value) continue;
    state[name] = value;
    changed[name] = value;
    any = true;
  }
  if (any) for (const watcher of watchers) watcher(changed);
}

// Calls watcher(changed) after every update that changes something.
export function watch(watcher) {
  watchers.push(watcher);
}
