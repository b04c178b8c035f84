// What is shown waits for what is heard. The sound reaches the listener one
// output latency (and the audio delay) after the page hands it over, so
// after every start of the track (the start, a seek, a resume) the clock
// stands still until the start is heard (sound.js); the frame the program
// presents meanwhile (the first frame, a seek's frame) is held here and put
// on the canvas when the sound is heard, by a timer set to that moment, so
// the old picture stays while the old sound, already on its way out, is
// heard. The program's preparation of seeks waits meanwhile: a chunk of it
// would hold the page past that moment. (A pause while the sound plays
// waits for the sound's end the other way round: player.js.)
// Invariant: at most one held picture, the rows between held.top and
// held.end of one image made once.
import { canvas, putRows } from './screen.js';
import { msUntilHeard, onTrackStart } from './sound.js';
import { setPreparation } from './program.js';

const held = Object.seal({
  image: null,       // the program's rows held, a whole picture's ImageData (made once)
  top: 0,            // the rows held: top up to end (none when end <= top)
  end: 0,
  releaseTimer: 0,   // set to the moment the awaited sound is heard (0: none)
});

// The track started (sound.js): what the program presents until the start
// is heard is held.
function holdPicture() {
  setPreparation({ held: true });
  if (!held.releaseTimer) whenHeard();
}
onTrackStart(holdPicture);

function whenHeard() {
  held.releaseTimer = 0;
  const ms = msUntilHeard();
  if (ms > 0) {
    held.releaseTimer = setTimeout(whenHeard, Math.max(1, ms));
    return;
  }
  if (held.end > held.top) putRows(held.image, held.top, held.top, held.end - held.top);
  held.top = held.end = 0;
  setPreparation({ held: false });
}

// The program's changed rows (Module.virlPage.showRows): on the canvas now,
// straight from the program's memory, or held until the sound is heard.
export function showRows(heap, rgba, top, rows) {
  const rowBytes = canvas.width * 4;
  const band = new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * rowBytes, rows * rowBytes);
  if (msUntilHeard() === 0) {
    if (held.releaseTimer) {  // heard before the timer came: the held rows go first
      clearTimeout(held.releaseTimer);
      whenHeard();
    }
    putRows(new ImageData(band, canvas.width, rows), top, 0, rows);
    return;
  }
  if (!held.image || held.image.width !== canvas.width || held.image.height !== canvas.height)
    held.image = new ImageData(canvas.width, canvas.height);
  held.image.data.set(band, top * rowBytes);
  if (held.end <= held.top) {
    held.top = top;
    held.end = top + rows;
  } else {
    held.top = Math.min(held.top, top);
    held.end = Math.max(held.end, top + rows);
  }
}

// The show ended: nothing is held any more.
export function endHeard() {
  clearTimeout(held.releaseTimer);
  held.releaseTimer = 0;
  held.top = held.end = 0;
  setPreparation({ held: false });
}
