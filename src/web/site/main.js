// The page around the program (virl.js), as ES modules loaded from here:
//   state.js          the page's state, one object, changed through update()
//   program.js        the program's exports: facts about the show, actions, song time
//   sound.js          the heard-time clock and the music through Web Audio: the context, playing,
//                     pausing, and what the page does when the sound cannot play
//   decode.js         the music's decoding, once per track: the browser's decoder, else the page's own
//   vorbis.js         the page's own Ogg Vorbis decoding (the program's stb_vorbis)
//   volume.js         the volume, mute and audio delay, remembered between visits; the gain node
//   sound_line.js     the line about the sound when the show plays without it; a tap or key asks again
//   screen.js         the canvas, the picture's size, fullscreen or filling the window
//   heard.js          what is shown waits for what is heard: frames held until their sound is heard, pauses
//                     handed to the program when the sound's end is heard
//   icons.js          the buttons' pictures
//   controls.js       the control bar, the picture's clicks and taps, the tick after each wake
//   seekbar.js        the seek bar, its marks and tip, the time text
//   keys.js           the keyboard and the program's key queue
//   moment.js         #t= links: read for a start, written after pauses and seeks
//   media_session.js  headset and lock-screen controls
//   run.js            a run's start and end, play again
//   loader.js         loading the program and its data, the messages
//   hook.js           window.virlHook, the one window for tests and measuring scripts
// Song time is the program's (FrameScheduler::musicStartTicks); the page
// provides the clock it runs on (sound.js's nowMs, read as virl_web_now_ms)
// and asks the program for song time, never keeping a copy.
// Here: the object the program calls (Module.virlPage, see
// src/web/web_page_library.js), the test hook's answers, and the loading.
// The modules import each other in cycles (the keys start runs, a run's end
// hides the controls, ...): so at their top level they use only state.js,
// icons.js, screen.js and hook.js, which import none of the others; everything
// else only from inside their functions, called later.
import { state } from './state.js';
import { toggleFullscreen } from './screen.js';
import { showRows } from './heard.js';
import { audioContext, audioOpen, heardSongMs, loadTrack, nowMs, pauseTrack, playTrack, resumeTrack, stopTrack,
  trackMs } from './sound.js';
import { setMuted } from './volume.js';
import { setPrepare, songMs } from './program.js';
import { nextKey } from './keys.js';
import { tick } from './controls.js';
import { showEnded } from './run.js';
import { load } from './loader.js';
import { notify, provideHook } from './hook.js';

provideHook({ state, audioContext, heardSongMs, songMs, trackMs, setPrepare });
load({
  showRows,
  toggleFullscreen,
  nowMs,
  nextKey,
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
  frameDrawn(dueMs, drawnMs) { notify('frame', { dueMs, drawnMs }); },
});
