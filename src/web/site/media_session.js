// The media session: headset buttons and lock-screen controls, the title and
// artwork shown there, and the position and play state they show. Its
// buttons ask the player (player.js hands its act in, so this module stays
// below it).
import { facts, paused, shownMs } from './program.js';
import { state } from './state.js';

const hasSession = 'mediaSession' in navigator;

// Once, when the audio context is made (the first press): act(name, arg) is the player's.
export function setUpMediaSession(act) {
  if (!hasSession) return;
  navigator.mediaSession.metadata = new MediaMetadata({ title: 'VIRL', artist: 'quastel',
    artwork: [{ src: 'icon.png', sizes: '64x64', type: 'image/png' }, { src: 'poster.png', sizes: '640x480', type: 'image/png' }] });
  const totalMs = () => facts.lastFrameMs;
  const handlers = {
    play: () => { if (state.showing && paused()) act('togglePause', 0); },
    pause: () => { if (state.showing && !paused()) act('togglePause', 0); },
    seekbackward: (d) => act('seekMs', Math.max(0, shownMs() - (d.seekOffset || 10) * 1000)),
    seekforward: (d) => act('seekMs', Math.min(totalMs(), shownMs() + (d.seekOffset || 10) * 1000)),
    seekto: (d) => act('seekMs', Math.max(0, Math.min(totalMs(), d.seekTime * 1000))),
    previoustrack: () => act('first', 0),
  };
  for (const [name, handler] of Object.entries(handlers)) {
    try { navigator.mediaSession.setActionHandler(name, handler); } catch (e) { /* not offered by this browser */ }
  }
}

// 'playing', 'paused' or 'none' (no run).
export function setPlaybackState(playback) {
  if (hasSession) navigator.mediaSession.playbackState = playback;
}

// The position shown: ms of song time.
export function updatePositionState(ms) {
  const totalMs = facts.lastFrameMs;
  if (!hasSession || !navigator.mediaSession.setPositionState || totalMs <= 0) return;
  try {
    navigator.mediaSession.setPositionState({ duration: totalMs / 1000, position: Math.min(ms, totalMs) / 1000,
      playbackRate: 1 });
  } catch (e) { /* an out-of-range position: left as it was */ }
}
