// The page around the program (virl.js): the canvas enlarged, the start and
// play-again buttons, the control bar over the picture (play/pause, seek bar
// with the scenes' marks, time, mute and volume, key help, fullscreen), mouse
// and touch, the keyboard, links to a moment (#t=), the clock and the music
// through Web Audio, and the messages when something is missing. The program
// reaches it through Module.virlPage (see src/web/web_page.js); the page asks
// the program for player actions through virl_web_act.
//
// The clock: each run's starts at 0 on the press and runs on the page's own
// clock (performance.now) until the music plays, from then on on the audio
// clock, the context time being heard now (less the listener's audio delay,
// keys - and +), so song time follows the sound even when the tab stutters.
// It never goes back. Every (re)start of the track (the start, a seek, a
// resume) starts it at the context's current time from the song time the
// program asks for, and the clock stands still until that start is heard:
// the program's song time goes on from there with the sound. What the
// program presents meanwhile (the first frame, a seek's frame) is held and
// put on the canvas when the sound starts being heard, so the old picture
// stays while the old sound, already on its way out, is heard. A pause stops
// the sound at once and reaches the program when the sound's end is heard,
// so the picture stops with it.
//
// Test hooks: "?from=MS" brings a run to song time MS (as #t= does) and keeps
// that frame in virlPage.stats.heldFrame; "?prepare=0" leaves seeks
// unprepared (to measure what the preparation costs); virlPage.stats holds
// the press, music start, frame and seek times.
'use strict';
(function () {
  const kWidth = 320, kHeight = 240, kRowBytes = kWidth * 4;
  const kGridMs = 33;
  const kIdleMs = 2500;  // the control bar hides after this long without pointer movement
  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), frameBox = $('frame'), canvas = $('screen'), poster = $('poster');
  const intro = $('intro'), startButton = $('start'), againButton = $('again'), message = $('message');
  const controls = $('controls'), seekBar = $('seek'), fill = $('fill'), marks = $('marks'), tip = $('tip');
  const playButton = $('play'), timeText = $('time'), muteButton = $('mute'), volumeSlider = $('volume');
  const helpButton = $('help-button'), help = $('help'), fullscreenButton = $('fullscreen');
  const context2d = canvas.getContext('2d', { alpha: false });
  const query = new URLSearchParams(location.search);
  const fromMs = Math.max(0, parseInt(query.get('from') || '0', 10) || 0);

  const stats = { pressMs: null, musicMs: null, runs: 0, ended: 0, heldFrame: null, frames: [], seeks: [],
    longTasks: [] };
  const kFramesKept = 4000;
  const keys = [];
  const kKeysKept = 64;
  let running = false;     // between a press and the show's end
  let showing = false;     // the program draws (its start-up has finished)

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
  }

  // ---- links to a moment ----
  // "#t=" as media fragments write it: seconds (108, 108.5), h/m/s (1m48s) or
  // colons (1:48), optionally "npt:" and an end after a comma (ignored).
  // Returns milliseconds, or 0 when there is none or it does not parse.
  function parseMoment(hash) {
    const m = /(?:^#|&)t=(?:npt:)?([^&,]*)/.exec(hash);
    if (!m) return 0;
    const text = decodeURIComponent(m[1]);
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

  // ---- the picture's size ----
  // A whole factor where 2 or more fits; below that the largest size that
  // fits, filling the width or the height (the pixels stay sharp).
  function fit() {
    const factor = Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight);
    const scale = factor >= 2 ? Math.floor(factor) : Math.max(factor, 0.25);
    frameBox.style.width = Math.floor(kWidth * scale) + 'px';
    frameBox.style.height = Math.floor(kHeight * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => { fit(); wake(); });
  fit();

  function toggleFullscreen() {
    const done = document.fullscreenElement ? document.exitFullscreen() : (stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage);
    if (done && done.catch) done.catch(() => {});  // refused without a gesture: nothing to do
  }

  // ---- the music and the clock ----
  let audio = null;             // made on the first press of start
  let gain = null;              // the volume, between the track and the output
  // Decoding needs no sound device and no gesture: the track is decoded at its
  // own rate (22050 Hz) before the press, and the audio context resamples it.
  let decoder = null;
  const kDecodeRate = 22050;
  const tracks = new Map();     // path -> { state: 0 decoding, 1 ready, -1 failed, buffer }
  let track = null;             // the track being played
  let source = null;            // the node playing it
  let sourceStart = 0, sourceOffset = 0;  // the context time it starts at and its offset there (s)
  let trackPaused = false, pausedSongMs = 0;
  let silentFirstPlay = false;  // a link start: the program's first play (song time 0) is not played
  let songStart = 0;            // the clock's reading at song time 0 (the program's music start)
  // Each run's clock starts at 0 on its press, as SDL's tick count starts
  // when a desktop run starts.
  let clockOrigin = 0, clockFromAudio = false;
  let audioBaseMs = 0, audioBaseContext = 0, lastMs = 0;

  // The context time being heard now: the latest output timestamp moved on by
  // the page clock since it was taken (at most 100 ms, in case the audio
  // stalls), less the listener's audio delay.
  function heardTime() {
    const delay = delayMs / 1000;
    if (audio.state === 'running' && audio.getOutputTimestamp) {
      const stamp = audio.getOutputTimestamp();
      if (stamp.performanceTime > 0) {
        const since = Math.min(Math.max(performance.now() - stamp.performanceTime, 0), 100);
        return stamp.contextTime + since / 1000 - delay;
      }
    }
    return audio.currentTime - delay;
  }

  function nowMs() {
    let t = clockFromAudio ? audioBaseMs + (heardTime() - audioBaseContext) * 1000 : performance.now() - clockOrigin;
    // A pause waiting for its sound's end (pauseWhenHeard): song time goes no
    // further than that end, even if the pause reaches the program late.
    if (pauseTimer && t > pauseStopClock) t = pauseStopClock;
    if (t < lastMs) t = lastMs;
    lastMs = t;
    return t;
  }

  // The song time being heard now, or null when nothing plays.
  function heardSongMs() {
    if (!source || trackPaused) return null;
    const heard = heardTime();
    if (heard < sourceStart) return null;
    return ((sourceOffset + heard - sourceStart) % track.duration) * 1000;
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

  // Stops the track now (the sound already on its way to the output is still heard).
  function stopTrack() {
    if (source) {
      source.stop();
      source.disconnect();
      source = null;
    }
  }

  // Starts the track at songMs at the context's current time, heard one
  // output latency (and the audio delay) later. The clock stands still until
  // then, at the reading the program took for songMs, and goes on from there
  // with the sound; the program's frames of that time are held till then.
  // The old track stops where the new one starts, so nothing of the old
  // place is heard after the new one begins.
  function startSource(songMs) {
    stopTrack();
    source = audio.createBufferSource();
    source.buffer = track;
    source.loop = true;
    source.connect(gain);
    const startAt = audio.currentTime;
    const clock = nowMs();
    sourceStart = startAt;
    sourceOffset = (Math.max(0, songMs) / 1000) % track.duration;
    source.start(startAt, sourceOffset);
    songStart = clock - songMs;
    audioBaseMs = clock;
    audioBaseContext = startAt;
    clockFromAudio = true;
    holdUntilHeard(startAt);
    if (stats.musicMs === null) stats.musicMs = performance.now();
  }

  // Plays the track from songMs, looping; while paused, moves the point it resumes from.
  function playTrack(songMs) {
    if (!track) return;
    stats.seekShown = true;  // the next rows shown are the frame at songMs
    if (silentFirstPlay) {
      // A link start: the program moves the music to the link's moment as
      // soon as it has drawn its way there; the song's start is not played meanwhile.
      silentFirstPlay = false;
      return;
    }
    if (trackPaused) {
      pausedSongMs = songMs;
      songStart = nowMs() - songMs;
      return;
    }
    startSource(songMs);
  }

  // Pausing stops the track (if the page has not stopped it already, see
  // pauseWhenHeard) and keeps the context (and so the clock) running.
  function pauseTrack() {
    if (!track || trackPaused) return;
    pausedSongMs = nowMs() - songStart;
    trackPaused = true;
    stopTrack();
  }
  function resumeTrack() {
    if (!track || !trackPaused) return;
    trackPaused = false;
    startSource(pausedSongMs);
  }

  // ---- the picture held until its sound is heard ----
  // Between a start of the track and the moment it is heard the program's
  // clock stands still, so it draws nothing new; what it presents then (the
  // first frame, a seek's frame) is gathered here and put on the canvas when
  // the sound starts being heard, by a timer set to that moment. Meanwhile
  // the program does not spend its spare time preparing seeks: a chunk of
  // that would hold the page past the moment. One image, made once; the rows
  // held are those between heldTop and heldEnd.
  const heldImage = new ImageData(kWidth, kHeight);
  let heldTop = kHeight, heldEnd = 0;
  let awaitedTime = null;  // the context time whose sound is awaited
  let releaseTimer = 0;
  const preparing = query.get('prepare') !== '0';

  function setPreparing(on) {
    Module._virl_web_set_prepare(on && preparing ? 1 : 0);
  }
  function holdUntilHeard(contextTime) {
    awaitedTime = contextTime;
    setPreparing(false);
    if (!releaseTimer) whenHeard();
  }
  function awaitingSound() {
    if (awaitedTime === null) return false;
    if (source && heardTime() < awaitedTime) return true;
    awaitedTime = null;
    return false;
  }
  // Rows from `top` of image (the whole picture or a band) at canvas row y.
  function putRows(image, y, top, rows) {
    context2d.putImageData(image, 0, y - top, 0, top, kWidth, rows);
    if (stats.seekShown) {
      stats.seekShown = false;
      if (stats.inputMs !== undefined) stats.seeks.push({ input: stats.inputMs, shown: performance.now() });
    }
  }
  function releaseHeld() {
    if (heldEnd <= heldTop) return;
    const top = heldTop;
    heldTop = kHeight;
    putRows(heldImage, top, top, heldEnd - top);
    heldEnd = 0;
  }
  function whenHeard() {
    releaseTimer = 0;
    if (awaitingSound()) {
      releaseTimer = setTimeout(whenHeard, Math.max(1, (awaitedTime - heardTime()) * 1000));
    } else {
      releaseHeld();
      setPreparing(true);
    }
  }
  // The program's rows: on the canvas now, or held until the sound is heard.
  function presentRows(band, top, rows) {
    if (!awaitingSound()) {
      if (releaseTimer) {  // heard before the timer came: released now
        clearTimeout(releaseTimer);
        whenHeard();
      }
      putRows(new ImageData(band, kWidth, rows), top, 0, rows);
      return;
    }
    heldImage.data.set(band, top * kRowBytes);
    heldTop = Math.min(heldTop, top);
    heldEnd = Math.max(heldEnd, top + rows);
  }

  // ---- a pause takes effect when the sound's end is heard ----
  // The page stops the track at once and hands the pause to the program when
  // the last of the sound already on its way out has been heard: the picture
  // plays on until then and stops with the sound.
  let pauseTimer = 0, pauseStopTime = 0, pauseStopClock = 0;
  function pauseWhenHeard() {
    if (pauseTimer) return;
    pauseStopTime = audio.currentTime;
    pauseStopClock = audioBaseMs + (pauseStopTime - audioBaseContext) * 1000;
    stopTrack();
    pauseTimer = setTimeout(pauseTimerDue, Math.max(1, (pauseStopTime - heardTime()) * 1000));
  }
  function pauseHeard() {
    clearTimeout(pauseTimer);
    pauseTimer = 0;
    if (showing && !paused()) Module._virl_web_act(kAct.togglePause, 0);
  }
  function pauseTimerDue() {
    if (heardTime() < pauseStopTime) pauseTimer = setTimeout(pauseTimerDue, 1);
    else pauseHeard();
  }
  // Whether a pause now goes through pauseWhenHeard: the show plays with its sound.
  function pausesWhenHeard() {
    return showing && !paused() && source !== null && !trackPaused;
  }
  // A pending pause is handed over at once when anything else comes first.
  function flushPause() {
    if (pauseTimer) pauseHeard();
  }

  // ---- the audio delay (keys - and +, remembered between visits) ----
  // How much later than the output reports it the listener hears the sound
  // (a wireless headset, a television's own delay): positive, the sound is
  // late and the picture waits for it. The heard clock takes it off the
  // context time; a change moves the picture at once (ahead) or holds it
  // for as long (back), never the sound.
  const kDelayStepMs = 10, kDelayLimitMs = 1000;
  let delayMs = 0;
  let delayNoteTimer = 0;
  function changeDelay(stepMs) {
    delayMs = Math.min(kDelayLimitMs, Math.max(-kDelayLimitMs, delayMs + stepMs));
    store('delay', delayMs);
    if (!showing) return;
    tip.textContent = `audio delay ${delayMs > 0 ? '+' : ''}${delayMs} ms`;
    tip.style.left = '50%';
    tip.hidden = false;
    wake();
    clearTimeout(delayNoteTimer);
    delayNoteTimer = setTimeout(() => { if (!dragging) tip.hidden = true; }, 1500);
  }

  // ---- volume and mute (remembered between visits) ----
  function stored(name, fallback) {
    try {
      const value = localStorage.getItem('virl.' + name);
      return value === null ? fallback : value;
    } catch (e) {
      return fallback;
    }
  }
  function store(name, value) {
    try { localStorage.setItem('virl.' + name, String(value)); } catch (e) { /* storage refused: not remembered */ }
  }
  // The buttons' pictures, drawn here rather than taken from a font (not every
  // system has the symbols).
  const svg = (body) => `<svg viewBox="0 0 24 24" width="22" height="22" fill="currentColor" aria-hidden="true">${body}</svg>`;
  const kSpeaker = '<path d="M3 9h4l5-4v14l-5-4H3z"/>';
  const kIcons = {
    sound: svg(kSpeaker + '<path d="M15 8.5a5 5 0 0 1 0 7M17.5 6a8.5 8.5 0 0 1 0 12" fill="none" stroke="currentColor" stroke-width="2"/>'),
    muted: svg(kSpeaker + '<path d="M15 9l6 6M21 9l-6 6" stroke="currentColor" stroke-width="2"/>'),
    fullscreen: svg('<path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6" fill="none" stroke="currentColor" stroke-width="2"/>'),
    play: svg('<path d="M7 4l13 8-13 8z"/>'),
    pause: svg('<path d="M6 4h4v16H6zM14 4h4v16h-4z"/>'),
  };
  $('fullscreen').innerHTML = kIcons.fullscreen;
  $('play').innerHTML = kIcons.pause;
  delayMs = Math.min(kDelayLimitMs, Math.max(-kDelayLimitMs, Math.round(Number(stored('delay', '0')) || 0)));
  let volume = Math.min(1, Math.max(0, Number(stored('volume', '1')) || 0));
  let muted = stored('muted', '0') === '1';
  function applyVolume() {
    if (gain) gain.gain.value = muted ? 0 : volume * volume;
    volumeSlider.value = String(volume);
    muteButton.innerHTML = muted || volume === 0 ? kIcons.muted : kIcons.sound;
    muteButton.setAttribute('aria-label', muted ? 'unmute' : 'mute');
    muteButton.title = (muted ? 'unmute' : 'mute') + ' (m)';
  }
  function setMuted(mute) {
    muted = mute;
    store('muted', mute ? 1 : 0);
    applyVolume();
  }
  volumeSlider.addEventListener('input', () => {
    volume = Number(volumeSlider.value);
    store('volume', volume);
    if (muted && volume > 0) setMuted(false);
    applyVolume();
  });
  applyVolume();

  // ---- the timeline and the seek bar ----
  // The scenes by pattern position, as the seek bar's marks name them.
  const kScenes = [[0, 'feedback and spider'], [4, 'title'], [8, 'greets'], [12, 'credits'], [16, 'logo overlay'],
    [20, 'feedback and spider'], [24, 'flower'], [28, 'flare field'], [32, 'noise finale']];
  let lastFrame = 0, totalMs = 0;
  let sceneStarts = [];  // [ms, name]

  function buildTimeline() {
    lastFrame = Module._virl_web_timeline(-1);
    totalMs = lastFrame * kGridMs;
    sceneStarts = kScenes.map(([position, name]) => [Module._virl_web_timeline(position) * kGridMs, name])
      .filter(([ms]) => ms >= 0);
    marks.textContent = '';
    for (const [ms, name] of sceneStarts) {
      const mark = document.createElement('div');
      mark.className = 'mark';
      mark.style.left = (100 * ms / totalMs) + '%';
      mark.dataset.ms = ms;
      mark.title = name;
      marks.appendChild(mark);
    }
    seekBar.setAttribute('aria-valuemax', String(Math.round(totalMs / 1000)));
  }
  function sceneAt(ms) {
    let name = '';
    for (const [start, scene] of sceneStarts) if (start <= ms) name = scene;
    return name;
  }
  function clock(ms) {
    const s = Math.floor(Math.max(0, ms) / 1000);
    return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
  }

  function act(action, arg) {
    if (!showing) return;
    if (action === kAct.togglePause && pausesWhenHeard()) {
      pauseWhenHeard();
      return;
    }
    flushPause();
    Module._virl_web_act(action, arg >>> 0);
    momentDue = Math.max(momentDue, 1);
  }
  // PlayerAction's values (src/app/player.h).
  const kAct = { togglePause: 1, first: 4, seekMs: 10 };

  // Where on the bar a pointer is, in song ms.
  function barMs(event) {
    const box = seekBar.getBoundingClientRect();
    return Math.round(Math.min(1, Math.max(0, (event.clientX - box.left) / box.width)) * totalMs);
  }
  // The tip names the scene under the pointer; over a mark, the scene that starts there.
  function showTip(ms, event) {
    const box = seekBar.getBoundingClientRect();
    const mark = event.target.closest ? event.target.closest('.mark') : null;
    const onMark = mark && (!dragging || event.type === 'pointerdown');  // a touch on a mark names it too
    if (onMark) ms = Number(mark.dataset.ms);
    tip.textContent = `${onMark ? mark.title : sceneAt(ms)} ${clock(ms)}`;
    tip.style.left = Math.min(Math.max(event.clientX - box.left, 40), box.width - 40) + 'px';
    tip.hidden = false;
  }
  let dragging = false, dragMs = null;
  seekBar.addEventListener('pointerdown', (event) => {
    if (!showing || event.button > 0) return;
    dragging = true;
    seekBar.classList.add('dragging');
    seekBar.setPointerCapture(event.pointerId);
    dragMs = barMs(event);
    stats.inputMs = event.timeStamp;
    showTip(dragMs, event);
    event.preventDefault();
  });
  seekBar.addEventListener('pointermove', (event) => {
    if (!showing) return;
    const ms = barMs(event);
    if (dragging) {
      dragMs = ms;
      stats.inputMs = event.timeStamp;
    }
    showTip(ms, event);
  });
  function endDrag() {
    if (!dragging) return;
    dragging = false;
    seekBar.classList.remove('dragging');
    tip.hidden = true;
  }
  seekBar.addEventListener('pointerup', endDrag);
  seekBar.addEventListener('pointercancel', endDrag);
  seekBar.addEventListener('pointerleave', () => { if (!dragging) tip.hidden = true; });
  seekBar.addEventListener('keydown', (event) => {
    // The focused bar takes the arrows itself: five seconds back or forward.
    const step = { ArrowLeft: -5000, ArrowRight: 5000 }[event.key];
    if (step === undefined || !showing) return;
    act(kAct.seekMs, Math.max(0, Math.min(totalMs, Module._virl_web_shown_ms() + step)));
    event.preventDefault();
    event.stopPropagation();
  });

  // ---- the control bar: shown on pointer movement, hidden after a while while playing ----
  let idleTimer = 0, lastPointer = 'mouse';
  function paused() { return showing && Module._virl_web_paused() !== 0; }
  function controlsShowing() { return !controls.hidden && !stage.classList.contains('idle'); }
  function wake() {
    if (stage.classList.contains('idle')) {
      fillBefore = -1;
      timeBefore = '';
    }
    stage.classList.remove('idle');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (showing && !paused() && !dragging && help.hidden) stage.classList.add('idle');
    }, kIdleMs);
  }
  stage.addEventListener('pointermove', (event) => { if (event.pointerType !== 'touch') wake(); });
  stage.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; });

  // The picture: a click pauses and resumes, a double-click goes fullscreen; a
  // tap shows the controls, and while they show, pauses and resumes.
  function onPicture(event) {
    return event.target === canvas || event.target === frameBox || event.target === stage;
  }
  stage.addEventListener('click', (event) => {
    if (!showing || !onPicture(event)) return;
    if (!help.hidden) { help.hidden = true; return; }
    if (lastPointer === 'touch' && !controlsShowing()) { wake(); return; }
    stats.inputMs = event.timeStamp;
    act(kAct.togglePause, 0);
    wake();
  });
  stage.addEventListener('dblclick', (event) => {
    if (showing && onPicture(event) && lastPointer !== 'touch') toggleFullscreen();
  });
  playButton.addEventListener('click', () => { act(kAct.togglePause, 0); wake(); });
  muteButton.addEventListener('click', () => { setMuted(!muted); wake(); });
  fullscreenButton.addEventListener('click', () => { toggleFullscreen(); wake(); });
  helpButton.addEventListener('click', () => { help.hidden = !help.hidden; wake(); });
  help.addEventListener('click', () => { help.hidden = true; });
  // A button clicked with the pointer gives the focus back, so that Space
  // goes on pausing instead of pressing that button again.
  for (const button of [playButton, muteButton, fullscreenButton, helpButton])
    button.addEventListener('click', (event) => { if (event.detail > 0) button.blur(); });

  // ---- the keyboard ----
  // The keys the program reads: Escape 27, Return 13, Space 32, letters,
  // digits, ',' and '.' as their codes, and 1, 2, 3, 4 for Left, Right, Home and End.
  const kNamedKeys = { Escape: 27, Enter: 13, ' ': 32, ArrowLeft: 1, ArrowRight: 2, Home: 3, End: 4, ',': 44, '.': 46 };
  const kMomentKeys = new Set([' ', 'k', 'K', 'ArrowLeft', 'ArrowRight', 'Home', 'End', ',', '.', '0', '1', '2', '3',
    '4', '5', '6', '7', '8', '9']);
  function keyCode(event) {
    if (event.key in kNamedKeys) return kNamedKeys[event.key];
    if (event.key.length === 1 && /[a-z0-9]/i.test(event.key)) return event.key.toLowerCase().charCodeAt(0);
    return 0;
  }
  // Whether the focused control takes this key itself (a slider its arrows, a button Space and Enter).
  function controlTakes(event) {
    const focused = document.activeElement;
    if (!focused || focused === document.body) return false;
    if (focused.tagName === 'INPUT') return /^(Arrow|Home|End|Page)/.test(event.key);
    if (focused === seekBar) return event.key === 'ArrowLeft' || event.key === 'ArrowRight';
    if (focused.tagName === 'BUTTON') return event.key === ' ' || event.key === 'Enter';
    return false;
  }
  let escapeDown = false;  // Escape went down in the show, outside fullscreen: its release ends the show

  function onKey(event, down) {
    if (event.ctrlKey || event.metaKey || controlTakes(event)) return;
    if (!running) {
      if (down && (event.key === ' ' || event.key === 'Enter') && !startButton.disabled && !intro.hidden) {
        event.preventDefault();
        start();
      } else if (down && (event.key === ' ' || event.key === 'Enter') && !againButton.hidden) {
        event.preventDefault();
        start();
      } else if (down && event.key === '?') {
        help.hidden = !help.hidden;
      }
      return;
    }
    if (event.key === '?') {
      if (down) { help.hidden = !help.hidden; wake(); }
      return;
    }
    if (event.key === 'f' || event.key === 'F') {
      if (down && !event.repeat) toggleFullscreen();
      return;
    }
    if (event.key === 'Escape') {
      // In fullscreen Escape only leaves it (the browser does that itself); an open help closes first.
      if (down) escapeDown = !document.fullscreenElement && help.hidden;
      if (!help.hidden) { if (down) help.hidden = true; return; }
      if (!escapeDown) return;
    }
    if (event.key === 'm' || event.key === 'M') wake();
    if (event.key === '-' || event.key === '+' || event.key === '=') {
      if (down) changeDelay(event.key === '-' ? -kDelayStepMs : kDelayStepMs);
      event.preventDefault();
      return;
    }
    if (event.key === ' ' || event.key === 'k' || event.key === 'K') {
      // A pause while the sound plays waits for the sound's end to be heard
      // (pauseWhenHeard); the program ignores key repeats anyway.
      if (event.repeat) { event.preventDefault(); return; }
      if (down && pausesWhenHeard()) {
        event.preventDefault();
        stats.inputMs = event.timeStamp;
        pauseWhenHeard();
        return;
      }
    }
    if (down) flushPause();  // a key pressed while a pause waits comes after it
    const code = keyCode(event);
    if (!code || keys.length >= kKeysKept) return;
    keys.push(code | (down ? 1 << 16 : 0) | (event.altKey ? 1 << 17 : 0));
    event.preventDefault();
    if (down && kMomentKeys.has(event.key)) {
      momentAfterKeys = true;  // the program acts on the key in the turn that takes it
      stats.inputMs = event.timeStamp;
    }
  }
  document.addEventListener('keydown', (event) => onKey(event, true));
  document.addEventListener('keyup', (event) => onKey(event, false));

  // ---- the bar, the address and the media session ----
  // Brought up to date after each wake of the program's timer (at most once
  // per frame, 33 ms, also while paused), and on every animation frame while
  // the controls show, so that they follow the pointer and the fingers at the
  // display's pace. While they are hidden (steady play) there are no animation
  // frames: they would wake the tab at 60 Hz, twice per frame, and each wake
  // costs the tab a turn of its rendering pipeline. The bar and the time are
  // written only while the controls show (wake() has them written anew when
  // they appear).
  let frameTicks = false;  // an animation frame is asked for
  function frameTick() {
    frameTicks = false;
    tick();
  }
  let momentDue = 0;          // a pause or seek happened: the address gets the time after this many ticks
  let momentAfterKeys = false;  // a key that pauses or seeks waits in the queue: the address follows its turn
  let shownBefore = -1, pausedBefore = false, fillBefore = -1, timeBefore = '';
  function tick() {
    if (!showing) return;
    if (dragMs !== null) {
      const ms = dragMs;
      dragMs = null;
      act(kAct.seekMs, ms);
    }
    const shown = Module._virl_web_shown_ms();
    const isPaused = paused();
    if (isPaused !== pausedBefore) {
      pausedBefore = isPaused;
      playButton.innerHTML = isPaused ? kIcons.play : kIcons.pause;
      playButton.setAttribute('aria-label', isPaused ? 'play' : 'pause');
      playButton.title = (isPaused ? 'play' : 'pause') + ' (Space, k)';
      if ('mediaSession' in navigator) navigator.mediaSession.playbackState = isPaused ? 'paused' : 'playing';
      if (isPaused) stage.classList.remove('idle');
      else wake();
      if (isPaused) momentDue = Math.max(momentDue, 1);
    }
    // The program drains the queue in one turn and acts on every key in it,
    // so once the queue is empty the picture shows the key's moment.
    if (momentAfterKeys && keys.length === 0) {
      momentAfterKeys = false;
      momentDue = Math.max(momentDue, 1);
    }
    if (momentDue > 0 && --momentDue === 0) {
      writeMoment(shown);
      updatePositionState(shown);
    }
    shownBefore = shown;
    if (!controlsShowing()) return;
    if (!frameTicks) {
      frameTicks = true;
      requestAnimationFrame(frameTick);
    }
    const share = totalMs > 0 ? Math.min(1, shown / totalMs) : 0;
    if (Math.abs(share - fillBefore) > 0.0005) {
      fillBefore = share;
      fill.style.transform = `scaleX(${share})`;
      seekBar.setAttribute('aria-valuenow', String(Math.round(shown / 1000)));
    }
    const text = `${clock(shown)} / ${clock(totalMs)}`;
    if (text !== timeBefore) {
      timeBefore = text;
      timeText.textContent = text;
    }
  }

  // Headset buttons and lock-screen controls.
  function updatePositionState(ms) {
    if (!('mediaSession' in navigator) || !navigator.mediaSession.setPositionState || totalMs <= 0) return;
    try {
      navigator.mediaSession.setPositionState({ duration: totalMs / 1000, position: Math.min(ms, totalMs) / 1000,
        playbackRate: 1 });
    } catch (e) { /* an out-of-range position: left as it was */ }
  }
  function setUpMediaSession() {
    if (!('mediaSession' in navigator)) return;
    navigator.mediaSession.metadata = new MediaMetadata({ title: 'VIRL', artist: 'quastel',
      artwork: [{ src: 'icon.png', sizes: '64x64', type: 'image/png' }, { src: 'poster.png', sizes: '640x480', type: 'image/png' }] });
    const handlers = {
      play: () => { if (paused()) act(kAct.togglePause, 0); },
      pause: () => { if (showing && !paused()) act(kAct.togglePause, 0); },
      seekbackward: (d) => act(kAct.seekMs, Math.max(0, Module._virl_web_shown_ms() - (d.seekOffset || 10) * 1000)),
      seekforward: (d) => act(kAct.seekMs, Math.min(totalMs, Module._virl_web_shown_ms() + (d.seekOffset || 10) * 1000)),
      seekto: (d) => act(kAct.seekMs, Math.max(0, Math.min(totalMs, d.seekTime * 1000))),
      previoustrack: () => act(kAct.first, 0),
    };
    for (const [name, handler] of Object.entries(handlers)) {
      try { navigator.mediaSession.setActionHandler(name, handler); } catch (e) { /* not offered by this browser */ }
    }
  }

  // ---- the runs ----
  function start() {
    if (running) return;
    if (!audio) {
      audio = new AudioContext({ latencyHint: 'playback' });  // inside the press: sound is allowed from here on
      gain = audio.createGain();
      gain.connect(audio.destination);
      applyVolume();
      setUpMediaSession();
    }
    if (audio.state !== 'running') audio.resume();
    intro.hidden = true;
    againButton.hidden = true;
    message.hidden = true;
    help.hidden = true;
    keys.length = 0;
    clockOrigin = performance.now();
    clockFromAudio = false;
    trackPaused = false;
    lastMs = 0;
    running = true;
    stats.runs += 1;
    if (stats.pressMs === null) stats.pressMs = performance.now();
    const from = stats.runs === 1 ? (fromMs || parseMoment(location.hash)) : 0;
    silentFirstPlay = from > 0;
    awaitedTime = null;
    Module.ccall('virl_web_start', null, ['number'], [from], { async: true }).then(() => {
      if (from > 0) stats.heldFrame = context2d.getImageData(0, 0, kWidth, kHeight).data.slice();
      if (!running) return;  // ended during the start-up
      poster.classList.add('gone');
      showing = true;
      buildTimeline();
      controls.hidden = false;
      pausedBefore = false;
      fillBefore = -1;
      wake();
    });
  }
  startButton.addEventListener('click', start);
  againButton.addEventListener('click', start);

  const page = {
    stats,
    audioContext: () => audio,
    // The changed rows go to the canvas straight from the program's memory,
    // without a copy into an image of the page's own first.
    showRows(heap, rgba, top, rows) {
      presentRows(new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * kRowBytes, rows * kRowBytes), top, rows);
    },
    toggleFullscreen,
    nowMs,
    heardSongMs,
    trackMs: () => (track ? track.duration * 1000 : 0),
    parseMoment,
    nextKey: () => (keys.length ? keys.shift() : 0),
    setTitle(title) { document.title = title; },
    audioOpen: () => audio !== null,
    loadTrack,
    playTrack,
    pauseTrack,
    resumeTrack,
    stopTrack,
    setMuted,
    muted: () => muted,
    showEnded() {
      running = false;
      showing = false;
      clearTimeout(pauseTimer);
      pauseTimer = 0;
      stopTrack();
      clearTimeout(releaseTimer);
      releaseTimer = 0;
      releaseHeld();
      setPreparing(true);
      stats.ended += 1;
      controls.hidden = true;
      help.hidden = true;
      stage.classList.remove('idle');
      againButton.hidden = false;
      if ('mediaSession' in navigator) navigator.mediaSession.playbackState = 'none';
    },
    afterWake: tick,
    frameDrawn(dueMs, drawnMs, songStartMs) {
      // The program's clock readings are 32-bit tick counts: song time 0 lies
      // before the clock's start after a seek ahead early in a run.
      if (songStartMs >= 2 ** 31) songStartMs -= 2 ** 32;
      songStart = songStartMs;
      if (stats.frames.length >= kFramesKept) stats.frames.shift();
      // The song time being heard and the one the picture's clock reads, at one instant.
      const heard = heardSongMs();
      stats.frames.push({ due: dueMs, drawn: drawnMs, at: performance.now(), songStart: songStartMs,
        heard, picture: nowMs() - songStartMs });
    },
  };

  // The longest tasks, for the seek measurements.
  if (window.PerformanceObserver && (PerformanceObserver.supportedEntryTypes || []).includes('longtask')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (stats.longTasks.length >= 1000) stats.longTasks.shift();
        stats.longTasks.push({ start: entry.startTime, duration: entry.duration });
      }
    }).observe({ entryTypes: ['longtask'] });
  }

  // ---- loading, and what to say when it cannot work ----
  function refuse(text) {
    startButton.disabled = true;
    startButton.textContent = 'cannot start';
    showMessage(text);
  }
  window.Module = {
    virlPage: page,
    canvas,
    print: (line) => { console.log(line); showMessage(line); },
    printErr: (line) => console.warn(line),
    setStatus: (text) => { if (startButton.disabled && text) startButton.textContent = 'loading…'; },
    onAbort: () => refuse('The program stopped: reload the page to try again.'),
    onRuntimeInitialized() {
      if (!preparing) Module._virl_web_set_prepare(0);
      startButton.disabled = false;
      startButton.textContent = 'start';
    },
  };

  async function load() {
    if (location.protocol === 'file:') {
      refuse('This page cannot run from a file: serve its folder over HTTP, for example with ' +
        '"python3 -m http.server" in the folder, and open http://localhost:8000/');
      return;
    }
    if (typeof WebAssembly !== 'object') { refuse('This browser has no WebAssembly, which the program needs.'); return; }
    if (!window.AudioContext || !window.OfflineAudioContext) {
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
  load();
})();
