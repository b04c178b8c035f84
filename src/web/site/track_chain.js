// The track played as a chain of its blocks (decode.js): one buffer source
// per block, each started at the context time where the one before it ends,
// so that they join sample for sample. The chain plays track frame fromFrame
// at context time startTime and every later frame n frames after it n / rate
// later (past the track's end it goes on from its start: the song loops). It
// is kept kScheduleAheadS ahead of the context's time, topped up when a node
// ends and when a block arrives; when the next block is not playable in time
// the chain says where its sound ends (starvedAt, context s) and waits, and
// when the block comes after that moment it calls onRunOut.
import { framePlayable, kBlockFrames, requestFrame, track } from './decode.js';

const kScheduleAheadS = 3;
// A block that comes this close to its start, or later, would start late:
// the chain counts as run out there.
const kLateS = 0.02;

export function makeChain() {
  return Object.seal({
    audio: null,       // the context it plays in; null while it plays nothing
    output: null,      // the node it plays into
    startTime: 0,      // the context time of fromFrame, s
    fromFrame: 0,
    nextFrame: 0,      // the next node's first frame, counted on from fromFrame (not wrapped)
    nodes: [],         // the nodes scheduled and not ended yet
    starvedAt: null,   // the context time the sound ends at when the next block is missing
    onRunOut: () => {},  // called when the next block is in but too late to join on
  });
}

export const chainPlaying = (chain) => chain.audio !== null;
const timeOfFrame = (chain, frame) => chain.startTime + (frame - chain.fromFrame) / track.rate;
const wrapped = (frame) => frame % track.length;  // the length is Infinity until known

// Starts playing track frame fromFrame at context time startTime (its block playable).
export function startChain(chain, audio, output, startTime, fromFrame) {
  stopChain(chain);
  chain.audio = audio;
  chain.output = output;
  chain.startTime = startTime;
  chain.fromFrame = fromFrame;
  chain.nextFrame = fromFrame;
  topUp(chain);
}

// Stops every node now, the ones scheduled for later too.
export function stopChain(chain) {
  for (const node of chain.nodes) {
    node.onended = null;
    node.stop();
    node.disconnect();
  }
  chain.nodes.length = 0;
  chain.audio = null;
  chain.starvedAt = null;
}

// Schedules the blocks due within kScheduleAheadS.
export function topUp(chain) {
  if (!chain.audio) return;
  const now = chain.audio.currentTime;
  for (;;) {
    const at = timeOfFrame(chain, chain.nextFrame);
    if (at > now + kScheduleAheadS) break;
    const frame = wrapped(chain.nextFrame);
    if (!framePlayable(frame)) {
      chain.starvedAt = at;
      requestFrame(frame);
      return;
    }
    if (at < now + kLateS && chain.nodes.length === 0 && chain.nextFrame !== chain.fromFrame) {
      chain.starvedAt = at;
      chain.onRunOut();
      return;
    }
    chain.starvedAt = null;
    const block = Math.floor(frame / kBlockFrames);
    const buffer = track.blocks[block];
    const offset = frame - block * kBlockFrames;
    const node = chain.audio.createBufferSource();
    node.buffer = buffer;
    node.connect(chain.output);
    node.onended = () => {
      const i = chain.nodes.indexOf(node);
      if (i >= 0) chain.nodes.splice(i, 1);
      topUp(chain);
    };
    node.start(at, offset / track.rate);
    chain.nodes.push(node);
    chain.nextFrame += buffer.length - offset;
    track.wantFrame = wrapped(chain.nextFrame);
  }
}
