// The page around the program (virl.js), as ES modules loaded from here. They
// import each other without a circle (scripts/check_page_imports.sh checks
// it in CI); a lower module never imports a higher one, and what it has to
// tell one above goes up through a callback (sound.js's onTrackStart) or
// the state's watchers (state.js). From the bottom up:
//   state.js          the page's state, one object, changed through update(), watched
//   hook.js           window.virlHook, the one window for tests and measuring scripts (docs/web_hook.md)
//   program.js        the program's exports only: facts about the show, the door for actions, song time
//   message.js        the message line
//   icons.js          the buttons' pictures
//   screen.js         the canvas, the picture's size, fullscreen or filling the window
//   vorbis.js         the page's own Ogg Vorbis decoder (the program's stb_vorbis), fed as the file arrives
//   decode.js         the music streamed: fetched beside the program, decoded as it arrives into blocks
//   track_chain.js    the track played as a chain of its blocks, joined sample for sample
//   volume.js         the volume, mute and audio delay, remembered between visits; the gain node
//   sound_line.js     the line about the sound when the show plays without it
//   output_time.js    the context time heard now, from an engine's output timestamps (a pure reading)
//   output_warmup.js  Chromium's sound output found while the page loads, so the press's context need not wait
//   sound.js          the heard-time clock and the music through Web Audio: the context, playing,
//                     pausing, and what the page does when the sound cannot play
//   heard.js          what is shown waits for what is heard: frames held until their sound is heard
//   media_session.js  headset and lock-screen controls
//   moment.js         #t= links: read for a start, written after pauses and seeks
//   player.js         runs and act(), the one way into the player for every key, button, tap, link
//                     and media key; a pause handed to the program when the sound's end is heard
//   seekbar.js        the seek bar, its marks and tip, the time text
//   controls.js       the start and control buttons, the picture's clicks and taps, the tick after each wake
//   loader.js         loading the program and its data
//   keys.js           the keyboard, as the player's actions and the page's own keys
// Song time is the program's (its SongTiming); the page provides the clock
// it runs on (sound.js's nowMs, read as virl_web_now_ms) and asks the
// program for song time, never keeping a copy.
// Here: the object the program calls (Module.virlPage, see
// src/web/web_page_library.js), the test hook's answers, and the loading.
import { state, update } from './state.js';
import { facts, paused, setPreparation, shownMs, songMs } from './program.js';
import { toggleFullscreen } from './screen.js';
import { showRows } from './heard.js';
import { audioContext, audioOpen, heardSongMs, loadTrack, nowMs, pauseTrack, playTrack, resumeTrack, stopTrack,
  trackMs } from './sound.js';
import { setMuted } from './volume.js';
import { showEnded } from './player.js';
import { tick } from './controls.js';
import { load } from './loader.js';
import './keys.js';
import { notify, provideHook } from './hook.js';

provideHook({ state, facts, audioContext, heardSongMs, songMs, shownMs, paused, trackMs,
  setPrepare: (on) => setPreparation({ off: !on }) });
load({
  showRows,
  toggleFullscreen,
  nowMs,
  setTitle(title) { document.title = title; },
  audioOpen,
  loadTrack,
  playTrack,
  pauseTrack,
  resumeTrack,
  stopTrack,
  setMuted,
  muted: () => state.muted,
  showEnded,
  afterWake: tick,
  loadingStep(done, total) { update({ stepsShare: done / total }); },
  frameDrawn(dueMs, drawnMs) { notify('frame', { dueMs, drawnMs }); },
});
