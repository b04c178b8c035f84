// The latency of a stream on PipeWire's PulseAudio server, which reports
// none ("Buffer Latency: 0 usec, Sink Latency: 0 usec") for a client's
// stream. It is taken from what the server does report in the sink input's
// properties: the stream's target length (pulse.attr.tlength, bytes), which
// the server keeps buffered ahead of its graph, and the graph's quantum for
// the stream (node.latency, "FRAMES/RATE"), of which on average half is
// still to be played when a sample leaves the buffer. Measured as a listener
// hears it (bench/audio_sync, PipeWire 0.3.65 with the default, 60 ms and
// 150 ms latencies) that sum is within 3 ms of the sound's real delay; the
// estimate is kSoundEarlyMarginUs less, so that where it errs the sound comes
// after its picture rather than before it (a sound heard before its picture
// is noticed sooner than one heard after it).
#pragma once
#include <cstdint>

namespace virl {

constexpr uint32_t kSoundEarlyMarginUs = 5000;

// The estimate in microseconds from the two properties' texts and the
// stream's frame size in bytes; 0 when either is missing or malformed (no
// estimate: the server's own figures stand).
uint32_t pipeWireStreamLatencyUs(const char* targetLengthBytes, const char* nodeLatency, uint32_t frameBytes,
                                 uint32_t rate);

}  // namespace virl
