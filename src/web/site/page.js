// The page around the program (virl.js): the canvas enlarged by whole pixels,
// the start, fullscreen and play-again buttons, the keyboard, the clock and
// the music through Web Audio. The program reaches all of it through
// Module.virlPage (see src/web/web_page.js).
//
// The clock: each run's starts at 0 on the press and runs on the page's own
// clock (performance.now) until the music plays, from then on on the audio
// clock, the context time being heard now, so song time follows the sound
// even when the tab stutters. It is continuous at the switch and never goes back.
//
// Test hooks: "?from=MS" brings a run to song time MS exactly as an on-time
// run would be there and keeps that frame in virlPage.stats.heldFrame;
// virlPage.stats holds the press, music start and frame times.
'use strict';
(function () {
  const kWidth = 320, kHeight = 240, kRowBytes = kWidth * 4;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const startButton = document.getElementById('start');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const message = document.getElementById('message');
  const context2d = canvas.getContext('2d', { alpha: false });
  const fromMs = Math.max(0, parseInt(new URLSearchParams(location.search).get('from') || '0', 10) || 0);

  const stats = { pressMs: null, musicMs: null, runs: 0, ended: 0, heldFrame: null, frames: [] };
  const kFramesKept = 4000;
  const keys = [];
  const kKeysKept = 64;
  let running = false;

  // The whole factor that fits the window (or the screen in fullscreen).
  function fit() {
    const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight)));
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    const done = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
    if (done && done.catch) done.catch(() => {});  // refused without a gesture: nothing to do
  }

  // ---- the music and the clock ----
  let audio = null;             // made on the first press of start
  // Decoding needs no sound device and no gesture: the track is decoded at its
  // own rate (22050 Hz) before the press, and the audio context resamples it.
  let decoder = null;
  const kDecodeRate = 22050;
  const tracks = new Map();     // path -> { state: 0 decoding, 1 ready, -1 failed, buffer }
  let track = null;             // the track being played
  let source = null;            // the node playing it
  // Each run's clock starts at 0 on its press, as SDL's tick count starts
  // when a desktop run starts.
  let clockOrigin = 0, clockFromAudio = false;
  let audioBaseMs = 0, audioBaseContext = 0, lastMs = 0;

  // The context time being heard now: the latest output timestamp moved on by
  // the page clock since it was taken (at most 100 ms, in case the audio stalls).
  function heardTime() {
    if (audio.state === 'running' && audio.getOutputTimestamp) {
      const stamp = audio.getOutputTimestamp();
      if (stamp.performanceTime > 0) {
        const since = Math.min(Math.max(performance.now() - stamp.performanceTime, 0), 100);
        return stamp.contextTime + since / 1000;
      }
    }
    return audio.currentTime;
  }

  function nowMs() {
    let t = clockFromAudio ? audioBaseMs + (heardTime() - audioBaseContext) * 1000 : performance.now() - clockOrigin;
    if (t < lastMs) t = lastMs;
    lastMs = t;
    return t;
  }

  function loadTrack(path) {
    let entry = tracks.get(path);
    if (!entry) {
      entry = { state: 0, buffer: null };
      tracks.set(path, entry);
      let bytes;
      try {
        bytes = Module.FS.readFile(path);
      } catch (e) {
        entry.state = -1;
        return -1;
      }
      if (!decoder) decoder = new OfflineAudioContext(2, 1, kDecodeRate);
      decoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(
        (buffer) => { entry.buffer = buffer; entry.state = 1; },
        () => { entry.state = -1; });
    }
    if (entry.state === 1) track = entry.buffer;
    return entry.state;
  }

  function stopTrack() {
    if (source) {
      source.stop();
      source.disconnect();
      source = null;
    }
  }

  // Plays the track from songMs, looping. A run's first play moves its clock onto
  // the audio clock: song time 0 is heard when the context reaches the start.
  function playTrack(songMs) {
    if (!track) return;
    stopTrack();
    source = audio.createBufferSource();
    source.buffer = track;
    source.loop = true;
    source.connect(audio.destination);
    const startAt = audio.currentTime;
    source.start(startAt, (songMs / 1000) % track.duration);
    if (stats.musicMs === null) stats.musicMs = performance.now();
    if (!clockFromAudio) {
      audioBaseMs = nowMs();
      audioBaseContext = startAt;
      clockFromAudio = true;
    }
  }

  // ---- the keyboard ----
  // The keys the program reads: Escape 27, Return 13, Space 32, letters as
  // their lower-case codes, and 1, 2, 3 for Left, Right and Home.
  const kNamedKeys = { Escape: 27, Enter: 13, ' ': 32, ArrowLeft: 1, ArrowRight: 2, Home: 3 };
  function keyCode(event) {
    if (event.key in kNamedKeys) return kNamedKeys[event.key];
    if (event.key.length === 1 && /[a-z]/i.test(event.key)) return event.key.toLowerCase().charCodeAt(0);
    return 0;
  }

  function queueKey(event, down) {
    if (event.ctrlKey || event.metaKey) return;
    if (down && (event.key === 'f' || event.key === 'F')) {
      toggleFullscreen();
      return;
    }
    const code = keyCode(event);
    if (!running || !code || keys.length >= kKeysKept) return;
    keys.push(code | (down ? 1 << 16 : 0) | (event.altKey ? 1 << 17 : 0));
    event.preventDefault();
  }
  document.addEventListener('keydown', (event) => queueKey(event, true));
  document.addEventListener('keyup', (event) => queueKey(event, false));

  // ---- the runs ----
  function start() {
    if (running) return;
    if (!audio) audio = new AudioContext({ latencyHint: 'playback' });  // inside the press: sound is allowed from here on
    if (audio.state !== 'running') audio.resume();
    startButton.hidden = true;
    againButton.hidden = true;
    message.hidden = true;
    keys.length = 0;
    clockOrigin = performance.now();
    clockFromAudio = false;
    lastMs = 0;
    running = true;
    stats.runs += 1;
    if (stats.pressMs === null) stats.pressMs = performance.now();
    const from = stats.runs === 1 ? fromMs : 0;
    Module.ccall('virl_web_start', null, ['number'], [from], { async: true }).then(() => {
      if (from > 0) stats.heldFrame = context2d.getImageData(0, 0, kWidth, kHeight).data.slice();
    });
  }
  startButton.addEventListener('click', start);
  againButton.addEventListener('click', start);
  fullscreenButton.addEventListener('click', toggleFullscreen);

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
  }

  const page = {
    stats,
    audioContext: () => audio,
    // The changed rows go to the canvas straight from the program's memory,
    // without a copy into an image of the page's own first.
    showRows(heap, rgba, top, rows) {
      const band = new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * kRowBytes, rows * kRowBytes);
      context2d.putImageData(new ImageData(band, kWidth, rows), 0, top);
    },
    toggleFullscreen,
    nowMs,
    nextKey: () => (keys.length ? keys.shift() : 0),
    setTitle(title) { document.title = title; },
    audioOpen: () => audio !== null,
    loadTrack,
    playTrack,
    pauseTrack() { if (audio) audio.suspend(); },
    resumeTrack() { if (audio) audio.resume(); },
    stopTrack,
    showEnded() {
      running = false;
      stopTrack();
      stats.ended += 1;
      againButton.hidden = false;
    },
    frameDrawn(dueMs, drawnMs) {
      if (stats.frames.length >= kFramesKept) stats.frames.shift();
      stats.frames.push({ due: dueMs, drawn: drawnMs, at: performance.now() });
    },
  };

  window.Module = {
    virlPage: page,
    canvas,
    print: (line) => { console.log(line); showMessage(line); },
    printErr: (line) => console.warn(line),
    setStatus: (text) => { if (startButton.disabled && text) startButton.textContent = 'loading…'; },
    onRuntimeInitialized() {
      startButton.disabled = false;
      startButton.textContent = 'start';
    },
  };
})();
