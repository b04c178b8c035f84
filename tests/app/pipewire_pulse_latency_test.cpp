// The PipeWire stream latency estimate from the sink input's properties: the
// three settings measured as heard (the sound's delay beside each), a tiny
// buffer (the margin never makes it 0, which would mean no estimate), and
// properties that are missing or not numbers, which give no estimate.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/pipewire_pulse_latency.h"

namespace virl {
namespace {

TEST(PipeWireStreamLatency, FromTheTargetLengthAndHalfTheQuantum) {
  struct Case {
    const char* name;
    const char* tlength;
    const char* nodeLatency;
    uint32_t expectUs;
  };
  // s16le stereo at 44.1 kHz: 4 bytes a frame.
  const Case cases[] = {
      // 768 frames (17414 us) + 128 frames (2902 us); heard 22.1 ms late with no estimate
      {"default", "3072", "256/44100", 17414 + 2902 - kSoundEarlyMarginUs},
      // 1984 frames (44988 us) + 331 frames (7505 us); heard 50.0 ms late
      {"PULSE_LATENCY_MSEC=60", "7936", "662/44100", 44988 + 7505 - kSoundEarlyMarginUs},
      // 4190 frames (95011 us) + 1212.5 frames (27494 us); heard 125.7 ms late
      {"PULSE_LATENCY_MSEC=150", "16760", "2425/44100", 95011 + 27494 - kSoundEarlyMarginUs},
      {"a quantum at another rate", "3072", "512/48000", 17414 + 5333 - kSoundEarlyMarginUs},
      {"a buffer smaller than the margin", "16", "64/44100", 1},
      {"no target length", nullptr, "256/44100", 0},
      {"no quantum", "3072", nullptr, 0},
      {"a quantum without its rate", "3072", "256", 0},
      {"a quantum of 0", "3072", "0/44100", 0},
      {"a rate of 0", "3072", "256/0", 0},
      {"not a number", "3072 bytes", "256/44100", 0},
      {"a negative length", "-3072", "256/44100", 0},
      {"beyond 32 bits", "99999999999", "256/44100", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pipeWireStreamLatencyUs(c.tlength, c.nodeLatency, 4, 44100), c.expectUs) << c.name;
}

}  // namespace
}  // namespace virl
