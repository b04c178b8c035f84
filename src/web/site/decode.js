// The music, streamed: the track's file (virl.ogg, beside the program) is
// fetched once the program and its data are in, and decoded as it arrives by
// the page's own decoder (vorbis.js) into blocks of kBlockFrames frames, each
// an AudioBuffer at the track's own rate (the program's audio rate, which
// the desktop's mixer plays it at too). A block is playable once one
// stream has decoded all of it (the last one, shorter, once the file has
// ended); sound.js plays the blocks one after the other (track_chain.js).
// Decoding needs no sound device and no gesture: it starts before the press.
//
// Two streams fill the blocks. The main one reads the file from its start.
// A start or seek at a place the main one will not reach soon (more than
// kNearBytes beyond what has arrived) asks for that place (requestFrame):
// the seek stream fetches the file from a byte offset a little before it
// (an HTTP range, estimated from the track's bytes per frame) and decodes
// from the first page whose frame is known exactly; landed too late, it
// starts again further back. Meanwhile the main fetch waits, so the seek's
// bytes have the line. Where ranges are not served (a server without them,
// offline) the main stream alone fills the blocks.
//
// Decoding is done in slices of at most kSliceMs per turn of the browser,
// back to back while the kAheadS from what plays are not all playable, else
// one slice every kIdleMs, so that a weak device keeps drawing. Until the
// show runs (hurryDecoding), the production's loading has the thread: the
// decoder hurries only to the block a start plays first.
// The track's state, `track`, is written here alone: state 0 until its start
// is playable (or it fails), then 1; the hook hears 'decoded' once the whole
// track is in (detail.by 'page', or 'none' when it could not be fetched or
// decoded: the show plays silent).
import { notify } from './hook.js';
import { facts } from './program.js';
import { kMain, kSeek, vorbisChannels, vorbisClose, vorbisEnd, vorbisHeaders, vorbisPush, vorbisRate, vorbisRead,
  vorbisRestart } from './vorbis.js';

// Older Safari names the contexts with a prefix.
export const AudioContextType = window.AudioContext || window.webkitAudioContext;
export const OfflineContextType = window.OfflineAudioContext || window.webkitOfflineAudioContext;

export const kBlockFrames = 1 << 15;
const kSliceMs = 2;
const kAheadS = 10;
const kIdleMs = 100;
const kNearBytes = 96 * 1024;      // a place this close beyond the arrived bytes is left to the main stream
const kHeadBytes = 64 * 1024;      // the file's first bytes, kept for the seek stream's headers
const kSeekTries = 3;              // a seek stream landing after its place starts again this often

export const track = Object.seal({
  state: 0,           // 0: its start is not playable yet; 1: it is, or the track failed
  failed: false,      // no sound: the file could not be fetched or decoded
  rate: 0,            // the track's sample rate and channels, once its headers are in
  channels: 0,
  blocks: [],         // AudioBuffers by block (sparse while a seek stream fills ahead)
  playable: [],       // true for the blocks that can play
  length: Infinity,   // the track's frames, once a stream has reached the file's end
  durationS: Infinity,  // the same in s (song times wrap at it)
  ended: false,       // every block is playable
  bytesIn: 0,         // bytes of the file arrived on the main stream, and expected (0: unknown)
  bytesExpected: 0,
  wantFrame: 0,       // the frame playing now (track_chain.js): decoding hurries while less than kAheadS ahead of it
  onBlock: () => {},  // called after each block becomes playable (and when the track fails)
});

function makeStream(which) {
  return Object.seal({
    which,
    url: '',
    pieces: [],        // bytes arrived, not handed to the decoder yet
    inputEnded: false, // its bytes have all arrived
    running: false,    // the decoder may decode more without new bytes
    active: false,     // the seek stream: it is being fed
    next: 0,           // the track frame it writes next
    runStart: -1,      // the track frame of its first frame (-1: none yet)
    target: 0,         // the seek stream: the frame asked for
    tries: 0,
    abort: null,       // its fetch's AbortController
  });
}
const main = makeStream(kMain);
const seek = makeStream(kSeek);
const feed = Object.seal({
  ready: false,       // the program (and so the decoder) has loaded
  showRuns: false,    // a run has started: decoding hurries kAheadS ahead of what plays
  timer: 0,           // the next slice's timer (0: none set)
  head: [],           // the file's first bytes (kHeadBytes), for the seek stream's headers
  headBytes: 0,
  noRanges: false,    // the server answered a range with the whole file, or not at all
});

// Calls fn after each block becomes playable (and when the track fails).
export function onTrackBlock(fn) {
  track.onBlock = fn;
}
// Whether the block holding track frame `frame` can play.
export const framePlayable = (frame) => track.playable[Math.floor(frame / kBlockFrames)] === true;

// ---- the main stream ----

// Fetches the track at url (expectedBytes: its size, 0 if unknown), the
// pieces queued for the decoder as they arrive; resolves once all of it has
// arrived (or it failed). While the seek stream needs the line the fetch is
// given up, and taken up again from the byte it came to (a range).
export async function fetchTrack(url, expectedBytes) {
  main.url = url;
  track.bytesExpected = expectedBytes;
  for (;;) {
    const from = track.bytesIn;
    const abort = typeof AbortController === 'function' ? new AbortController() : null;
    main.abort = abort;
    try {
      const response = await fetch(url, { headers: from > 0 ? { Range: `bytes=${from}-` } : {},
        signal: abort ? abort.signal : undefined });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      // Taken up again from a server that sends the whole file instead of its
      // part: what has arrived already is skipped.
      let skip = from > 0 && response.status !== 206 ? from : 0;
      if (from === 0 && !track.bytesExpected && !response.headers.get('Content-Encoding'))
        track.bytesExpected = Number(response.headers.get('Content-Length')) || 0;
      const take = (piece) => {
        const skipped = Math.min(skip, piece.length);
        skip -= skipped;
        if (skipped < piece.length) arrived(main, skipped ? piece.subarray(skipped) : piece);
      };
      if (response.body && response.body.getReader) {
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          take(value);
        }
      } else {
        take(new Uint8Array(await response.arrayBuffer()));
      }
      main.abort = null;
      main.inputEnded = main.running = true;
      wake();
      return;
    } catch (e) {
      if (!abort || !abort.signal.aborted) {
        main.abort = null;
        fail();  // the show plays silent and says so (sound.js)
        return;
      }
    }
    // Given up for the seek stream: taken up again once it has what plays
    // (unless the seek stream has brought the rest).
    while (seekHungry()) await new Promise((resolve) => setTimeout(resolve, 100));
    if (main.inputEnded) return;
  }
}
function arrived(stream, piece) {
  if (stream === main) {
    track.bytesIn += piece.length;
    if (feed.headBytes < kHeadBytes) {
      feed.head.push(piece);
      feed.headBytes += piece.length;
    }
  }
  stream.pieces.push(piece);
  stream.running = true;
  wake();
}

// The program has loaded: the decoder can start.
export function decoderReady() {
  feed.ready = true;
  wake();
}

// ---- the seek stream ----

// The seek stream still fetches the part that plays: the main fetch waits.
const seekHungry = () => seek.active && !seek.inputEnded &&
  (seek.runStart < 0 || seek.next < track.wantFrame + kAheadS * (track.rate || 1));

// The track's bytes per frame, as far as is known: from the file's size and
// the show's length (about the track's), else from what the main stream
// has decoded so far.
function bytesPerFrame() {
  const frames = ((facts.lastFrameMs || 0) / 1000) * (track.rate || 1);
  if (track.bytesExpected > 0 && frames > 0) return track.bytesExpected / frames;
  return main.next > 0 ? track.bytesIn / main.next : 0;
}

// A start or seek waits for track frame `frame`: the main stream gets there
// soon, or the seek stream is sent there.
export function requestFrame(frame) {
  if (framePlayable(frame) || track.failed) return;
  track.wantFrame = frame;
  wake();
  if (seek.active && seek.target <= frame && (seek.runStart < 0 || seek.runStart <= frame)) return;  // on its way
  const perFrame = bytesPerFrame();
  if (feed.noRanges || !main.url || main.inputEnded || !perFrame || !track.rate) return;
  if (frame * perFrame <= track.bytesIn + kNearBytes) return;  // the main stream is almost there
  startSeek(frame, 0);
}

function startSeek(frame, tries) {
  stopSeek();
  if (!vorbisHeadersFor(seek)) return;
  const blockStart = Math.floor(frame / kBlockFrames) * kBlockFrames;
  // Before the block by two blocks' bytes (the bit rate varies), further with each try.
  const margin = (2 + 2 * tries) * kBlockFrames * bytesPerFrame();
  const offset = Math.max(0, Math.floor(blockStart * bytesPerFrame() - margin));
  vorbisRestart(seek.which, offset);
  seek.active = true;
  // The seek's bytes have the line: the main fetch is given up meanwhile (fetchTrack).
  if (main.abort && !main.inputEnded) main.abort.abort();
  seek.target = frame;
  seek.tries = tries;
  const abort = typeof AbortController === 'function' ? new AbortController() : null;
  seek.abort = abort;
  fetchSeek(offset, abort);
}

// The seek stream's decoder with the file's headers in (the main stream's first bytes).
function vorbisHeadersFor(stream) {
  vorbisClose(stream.which);
  for (const piece of feed.head) vorbisPush(stream.which, piece);
  if (!vorbisHeaders(stream.which)) return false;
  stream.pieces.length = 0;
  stream.inputEnded = false;
  stream.running = false;
  stream.runStart = -1;
  stream.next = 0;
  return true;
}

async function fetchSeek(offset, abort) {
  const mine = () => seek.abort === abort && seek.active;
  try {
    const response = await fetch(main.url, { headers: { Range: `bytes=${offset}-` }, signal: abort ? abort.signal : undefined });
    if (!mine()) return;
    if (response.status !== 206 || !response.body || !response.body.getReader) {
      feed.noRanges = true;  // the whole file or nothing: the main stream fills the blocks
      stopSeek();
      return;
    }
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (!mine()) return;
      if (done) break;
      arrived(seek, value);
    }
    seek.inputEnded = seek.running = true;
    wake();
  } catch (e) {
    if (mine()) {
      feed.noRanges = true;
      stopSeek();
    }
  }
}

function stopSeek() {
  if (seek.abort) seek.abort.abort();
  seek.abort = null;
  seek.active = false;
  seek.pieces.length = 0;
}

// ---- the blocks ----

function fail() {
  if (track.failed || track.ended) return;
  track.failed = true;
  track.state = 1;
  stopSeek();
  notify('decoded', { by: 'none' });
  track.onBlock();
}

const offlineContexts = new Map();  // rate -> an OfflineAudioContext to make buffers with
function makeBuffer(channels, frames, rate) {
  if (!offlineContexts.has(rate)) offlineContexts.set(rate, new OfflineContextType(2, 1, rate));
  return offlineContexts.get(rate).createBuffer(channels, frames, rate);
}

// Copies a decoded chunk of `stream` (its first frame the track's frame
// `position`) into the blocks it is not playable in yet, making a block when
// its first frames come; a block the stream has written from its start to
// its end becomes playable.
function take(stream, planes, frames, position) {
  if (stream.runStart < 0) stream.runStart = stream.next = position;
  let from = 0;
  while (from < frames) {
    const block = Math.floor(stream.next / kBlockFrames);
    const at = stream.next - block * kBlockFrames;
    const count = Math.min(frames - from, kBlockFrames - at);
    if (!track.playable[block]) {
      if (!track.blocks[block]) track.blocks[block] = makeBuffer(track.channels, kBlockFrames, track.rate);
      for (let c = 0; c < track.channels; ++c)
        track.blocks[block].getChannelData(c).set(planes[c].subarray(from, from + count), at);
    }
    from += count;
    stream.next += count;
    if (!track.playable[block] && at + count === kBlockFrames && stream.runStart <= block * kBlockFrames) blockDone(block);
  }
}
function blockDone(block) {
  track.playable[block] = true;
  if (block === 0 || framePlayable(0)) track.state = 1;
  if (seek.active && seek.runStart >= 0 && track.playable[Math.floor(seek.next / kBlockFrames)]) stopSeek();
  track.onBlock();
}

// A stream reached the file's end: the track's length is known, the last
// block, shorter, is made to it.
function reachedEnd(stream) {
  if (stream.runStart < 0) return;
  track.length = stream.next;
  track.durationS = track.length / track.rate;
  const last = Math.floor(track.length / kBlockFrames);
  const length = track.length - last * kBlockFrames;
  if (length > 0 && track.blocks[last] && !track.playable[last] && stream.runStart <= last * kBlockFrames) {
    const whole = track.blocks[last];
    const short = makeBuffer(track.channels, length, track.rate);
    for (let c = 0; c < track.channels; ++c) short.getChannelData(c).set(whole.getChannelData(c).subarray(0, length));
    track.blocks[last] = short;
    blockDone(last);
  }
}

function wake() {
  if (!feed.ready || feed.timer || track.failed || track.ended) return;
  if (!(main.running || (seek.active && seek.running))) return;
  const hurry = !track.rate || (seek.active && seek.running) ||
    (feed.showRuns ? !playableAhead() : !framePlayable(track.wantFrame));
  feed.timer = setTimeout(slice, hurry ? 0 : kIdleMs);
}

// A run has started: decoding hurries to have the kAheadS from what plays
// (a slice waiting at the slow pace comes now).
export function hurryDecoding() {
  if (feed.showRuns) return;
  feed.showRuns = true;
  if (feed.timer) {
    clearTimeout(feed.timer);
    feed.timer = 0;
  }
  wake();
}

// Whether the kAheadS from the frame playing now can play (or up to the track's end).
function playableAhead() {
  const first = Math.floor(track.wantFrame / kBlockFrames);
  const last = Math.floor(Math.min(track.wantFrame + kAheadS * track.rate, track.length - 1) / kBlockFrames);
  for (let block = first; block <= last; ++block) if (!track.playable[block]) return false;
  return true;
}

// Decodes what has arrived on `stream` until `until` (performance.now()).
function decode(stream, until) {
  while (stream.pieces.length) {
    if (!vorbisPush(stream.which, stream.pieces.shift())) return -2;
  }
  if (stream.inputEnded) vorbisEnd(stream.which);
  while (stream.running && performance.now() < until) {
    const got = vorbisRead(stream.which, (planes, frames, position) => {
      if (!track.rate) {
        track.rate = vorbisRate(stream.which);
        track.channels = vorbisChannels(stream.which);
      }
      take(stream, planes, frames, position);
    });
    if (got < 0) return got;
    if (got === 0) stream.running = false;  // waits for the next piece
  }
  return 0;
}

// Whether every block from the one holding `frame` to the track's end can play.
function playableFrom(frame) {
  const last = Math.floor((track.length - 1) / kBlockFrames);
  for (let block = Math.floor(frame / kBlockFrames); block <= last; ++block) if (!track.playable[block]) return false;
  return true;
}

// The whole track can play.
function finished() {
  track.ended = true;
  stopSeek();
  notify('decoded', { by: 'page' });
  track.onBlock();
}

// One slice of decoding: the seek stream first (a start waits for it), then the main one.
function slice() {
  feed.timer = 0;
  const until = performance.now() + kSliceMs;
  if (seek.active) {
    const got = decode(seek, until);
    if (got === -1) {
      reachedEnd(seek);
      stopSeek();
    } else if (got === -2) {
      stopSeek();
    } else if (seek.runStart > Math.floor(seek.target / kBlockFrames) * kBlockFrames && seek.tries + 1 < kSeekTries) {
      startSeek(seek.target, seek.tries + 1);  // landed after its place: further back
    }
  }
  if (!track.failed && !main.inputEnded && track.length < Infinity && playableFrom(main.next)) {
    // The seek stream has brought the rest of the file: the main one stops.
    main.inputEnded = true;
    if (main.abort) main.abort.abort();
    finished();
    return;
  }
  if (!track.failed) {
    const got = decode(main, until);
    if (got === -2) {
      fail();
      return;
    }
    if (got === -1) {
      if (main.next === 0) {
        fail();
        return;
      }
      reachedEnd(main);
      finished();
      return;
    }
  }
  wake();
}
