// Loading, and what to say when it cannot work (opened as a file, which
// stops the modules from loading at all, index.html says itself): the checks for what the
// browser must offer, the data and the program fetched (a missing file named
// with its HTTP status), virl.js started with them (message.js says what
// fails). The loader tells the state how much of the files has arrived (the
// start button counts it, controls.js); once the program has loaded and its
// facts are read, it loads the production ahead of the press and then the
// program is ready (a press kept meanwhile starts the show). The music
// (virl.ogg) is fetched once the program and its data are in, so that it
// never shares the line with them, and streams in while the show plays
// (decode.js).
import { facts, loadProgram, readFacts } from './program.js';
import { programReady } from './player.js';
import { update } from './state.js';
import { buildMarks } from './seekbar.js';
import { sizeCanvas } from './screen.js';
import { AudioContextType, OfflineContextType, decoderReady, fetchTrack } from './decode.js';
import { limitDelay } from './volume.js';
import { warmOutput } from './output_warmup.js';
import { showMessage } from './message.js';

const startButton = document.getElementById('start');
function refuse(text) {
  startButton.disabled = true;
  startButton.textContent = 'cannot start';
  showMessage(text);
}

// The packed site (scripts/pack_site.py) names its program's files, with
// their content's hash, and their sizes in a JSON line of index.html
// (id "files": built name -> { href, size }); the built site serves them under
// their own names and says nothing of their sizes.
const packed = (() => {
  const line = document.getElementById('files');
  try {
    return line ? JSON.parse(line.textContent) : {};
  } catch (e) {
    return {};
  }
})();
const servedName = (name) => (packed[name] ? packed[name].href : name);
// A file's bytes before any compression (0: unknown; then an uncompressed
// response's Content-Length says them).
const expectedBytes = (name) => (packed[name] ? Number(packed[name].size) || 0 : 0);
// The poster first: on a slow network the program and its data would
// otherwise share the line with it; resolves once it has loaded or failed.
function posterIn() {
  const poster = document.getElementById('poster');
  if (!poster || poster.complete) return Promise.resolve();
  return new Promise((resolve) => {
    poster.addEventListener('load', resolve, { once: true });
    poster.addEventListener('error', resolve, { once: true });
  });
}
// A response's body as an ArrayBuffer, counted as it arrives (counted(bytes)
// for each piece).
async function readCounting(response, counted) {
  if (!response.body || !response.body.getReader) return response.arrayBuffer();
  const reader = response.body.getReader();
  const pieces = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    size += value.length;
    counted(value.length);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole.buffer;
}

// Loads the program, which reaches the page through virlPage (see
// src/web/web_page_library.js).
export async function load(virlPage) {
  window.Module = {
    virlPage,
    canvas: document.getElementById('screen'),
    // The program's start-up failures name its libraries' calls (Mix_...,
    // SDL_...): not for a visitor.
    print: (line) => {
      console.log(line);
      showMessage(/^(Mix_|SDL_|Error initializing)/.test(line) ? 'The show could not start: reload the page to try again.' : line);
    },
    printErr: (line) => console.warn(line),
    // With a status callback virl.js starts the program (its runtime, then
    // main) in a task after the one that instantiated it, instead of in that
    // same task (about 150 ms at 6x CPU throttling); its texts are not shown.
    setStatus: () => {},
    onAbort: () => refuse('The program stopped: reload the page to try again.'),
    // The facts first (the music's seek stream estimates its bytes per frame
    // from them); the page's part in a task of its own, as starting the
    // program took long enough already on a slow phone, and the loading of
    // the production in another.
    onRuntimeInitialized() {
      readFacts();
      setTimeout(() => {
        limitDelay();
        sizeCanvas(facts.screenWidth, facts.screenHeight);
        buildMarks();
        decoderReady();
        setTimeout(() => loadProgram().then(programReady), 0);
      }, 0);
    },
  };
  if (location.protocol === 'file:') return;  // said by index.html: modules do not load from a file
  if (typeof WebAssembly !== 'object') { refuse('This browser has no WebAssembly, which the program needs.'); return; }
  if (!AudioContextType || !OfflineContextType) {
    refuse('This browser has no Web Audio, which the music needs.');
    return;
  }
  warmOutput();
  // The data and the program, fetched together here so that a missing one is
  // named with its HTTP status, the state counting what has arrived; then
  // handed to virl.js instead of its own loading.
  // virl.js is fetched with them so that it is in the browser's cache when
  // its script element asks for it.
  const files = ['virl.data', 'virl.wasm', 'virl.js'];
  const expected = files.map(expectedBytes);
  const arrived = files.map(() => 0);
  const shown = () => {
    const total = expected.reduce((a, b) => a + b, 0);
    if (total > 0) update({ filesShare: Math.min(1, arrived.reduce((a, b) => a + b, 0) / total) });
  };
  const loaded = {};
  const failures = await Promise.all(files.map(async (file, i) => {
    try {
      await posterIn();
      const response = await fetch(servedName(file));
      if (!response.ok) return `The file ${file} could not be loaded (HTTP ${response.status}).`;
      if (!expected[i] && !response.headers.get('Content-Encoding')) expected[i] = Number(response.headers.get('Content-Length')) || 0;
      loaded[file] = await readCounting(response, (bytes) => { arrived[i] += bytes; shown(); });
    } catch (e) {
      return `The file ${file} could not be loaded: the server did not answer.`;
    }
    return null;
  }));
  const failure = failures.find((f) => f !== null);
  if (failure) {
    refuse(failure);
    return;
  }
  // Once the music is in too, the page has all its files: the packed site's
  // service worker is registered then (index.html), its install finding
  // them in the browser's cache.
  fetchTrack(servedName('virl.ogg'), expectedBytes('virl.ogg')).then(() => dispatchEvent(new Event('virl-files-in')));
  Module.getPreloadedPackage = () => loaded['virl.data'];
  Module.wasmBinary = loaded['virl.wasm'];
  const script = document.createElement('script');
  script.src = servedName('virl.js');
  script.onerror = () => refuse('The file virl.js could not be loaded.');
  document.body.appendChild(script);
}
