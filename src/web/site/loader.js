// Loading, and what to say when it cannot work (opened as a file, which
// stops the modules from loading at all, index.html says itself): the checks for what the
// browser must offer, the data and the program fetched (a missing file named
// with its HTTP status), virl.js started with them, and the message line. The
// start button is enabled once the program has loaded and its facts are read.
import { facts, readFacts } from './program.js';
import { buildMarks } from './seekbar.js';
import { sizeCanvas } from './screen.js';
import { AudioContextType } from './sound.js';
import { OfflineContextType } from './decode.js';
import { limitDelay } from './volume.js';

const startButton = document.getElementById('start'), message = document.getElementById('message');

export function showMessage(text) {
  message.textContent = text;
  message.hidden = false;
}
export function hideMessage() {
  message.hidden = true;
}
function refuse(text) {
  startButton.disabled = true;
  startButton.textContent = 'cannot start';
  showMessage(text);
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
    setStatus: (text) => { if (startButton.disabled && text) startButton.textContent = 'loading…'; },
    onAbort: () => refuse('The program stopped: reload the page to try again.'),
    onRuntimeInitialized() {
      readFacts();
      limitDelay();
      sizeCanvas(facts.screenWidth, facts.screenHeight);
      buildMarks();
      startButton.disabled = false;
      startButton.textContent = 'start';
    },
  };
  if (location.protocol === 'file:') return;  // said by index.html: modules do not load from a file
  if (typeof WebAssembly !== 'object') { refuse('This browser has no WebAssembly, which the program needs.'); return; }
  if (!AudioContextType || !OfflineContextType) {
    refuse('This browser has no Web Audio, which the music needs.');
    return;
  }
  // The data and the program, fetched here so that a missing one is named
  // with its HTTP status; then handed to virl.js instead of its own loading.
  const loaded = {};
  for (const file of ['virl.data', 'virl.wasm']) {
    let response;
    try {
      response = await fetch(file);
      if (response.ok) loaded[file] = await response.arrayBuffer();
    } catch (e) {
      refuse(`The file ${file} could not be loaded: the server did not answer.`);
      return;
    }
    if (!response.ok) {
      refuse(`The file ${file} could not be loaded (HTTP ${response.status}).`);
      return;
    }
  }
  Module.getPreloadedPackage = () => loaded['virl.data'];
  Module.wasmBinary = loaded['virl.wasm'];
  const script = document.createElement('script');
  script.src = 'virl.js';
  script.onerror = () => refuse('The file virl.js could not be loaded.');
  document.body.appendChild(script);
}
