// The Windows music's clock: which track frame the sound device played
// when, from the device's own played position (waveOutGetPosition), and how
// far the music has been handed to the device, in track frames (22050 Hz;
// the device plays twice that rate). The device's count moves in steps (a
// period of its own, 10 ms under Wine), so the feeding thread reads
// it every millisecond or two and keeps the latest step with the moment it
// was first seen: that pair says when a frame was heard to within the
// polling interval, where a reading at any other moment could be a whole
// step late. Every start, pause, resume and seek begins a new epoch; a
// reading belongs to the epoch in force.
#pragma once
#include <cstdint>

namespace virl {

struct WaveReading {
  uint32_t epoch = 0;
  bool playing = false;       // started and not paused
  bool heard = false;         // the device is playing a frame of this epoch: heardFrame holds it
  uint32_t heardFrame = 0;    // track frame played at heardAtTicks (22050 Hz), counted on past the track's end
  double heardAtTicks = 0;    // when the device's count reached it (realTicks' scale, with the fraction)
  uint32_t steps = 0;         // steps of the device's count seen in this epoch
  uint32_t handedFrame = 0;   // track frame after the last one handed to the device, counted the same way
  // How long after heardAtTicks the frame is heard: 0 on Windows, whose
  // count is what the device has played. Under Wine (8) the count runs ahead
  // of the sound by the buffer between Wine and PulseAudio: kWineBufferMs,
  // measured through a sink played on its own clock (the sound came 116 ms
  // after its frame with the count taken as heard; 9 ms with this, over 45 s).
  double unheardMs = 0;
};
constexpr double kWineBufferMs = 100;

// The latest position; a music that is not open reads as not playing.
WaveReading waveReading();

}  // namespace virl
