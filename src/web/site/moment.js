// Links to a moment: "#t=" in the address. Read once for a run's start
// (parseMoment); written back after every pause and seek, once the picture
// shows where it went, together with the media session's position.
import { updatePositionState } from './media_session.js';

let momentDue = 0;  // a pause or seek happened: the address gets the time after this many ticks

// "#t=" as media fragments write it: seconds (108, 108.5), h/m/s (1m48s) or
// colons (1:48), optionally "npt:" and an end after a comma (ignored).
// Returns milliseconds, or 0 when there is none or it does not parse.
export function parseMoment(hash) {
  const m = /(?:^#|&)t=(?:npt:)?([^&,]*)/.exec(hash);
  if (!m) return 0;
  let text;
  try {
    text = decodeURIComponent(m[1]);
  } catch (e) {
    return 0;  // a broken escape (#t=%, #t=1m%2): no moment, the show starts from the beginning
  }
  let seconds = NaN;
  let parts;
  if ((parts = /^(?:(\d+)h)?(?:(\d+)m)?(?:(\d+(?:\.\d+)?)s?)?$/.exec(text)) && text !== '')
    seconds = (Number(parts[1]) || 0) * 3600 + (Number(parts[2]) || 0) * 60 + (Number(parts[3]) || 0);
  else if ((parts = /^(?:(\d+):)?(\d+):(\d+(?:\.\d+)?)$/.exec(text)))
    seconds = (Number(parts[1]) || 0) * 3600 + Number(parts[2]) * 60 + Number(parts[3]);
  return Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds * 1000 + 1e-6) : 0;
}
function writeMoment(ms) {
  const seconds = (Math.max(0, ms) / 1000).toFixed(3).replace(/\.?0+$/, '');
  history.replaceState(history.state, '', '#t=' + seconds);
}

// The player was asked for an action: the address follows after the next tick.
export function momentSoon() {
  momentDue = Math.max(momentDue, 1);
}
// After each tick of the controls: shown is the shown frame's song time (ms),
// pauseBegan whether the player paused since the tick before.
export function afterTick(shown, pauseBegan) {
  if (pauseBegan) momentSoon();
  if (momentDue > 0 && --momentDue === 0) {
    writeMoment(shown);
    updatePositionState(shown);
  }
}
