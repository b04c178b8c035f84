// The sound server's latency for the program's own stream, where SDL plays
// through PulseAudio (or PipeWire's PulseAudio server): libpulse, loaded at
// run time, asks the server ten times a second (fifty while asked to ask
// often: at the start and after a seek or resume, where the picture waits for
// the sound) on a thread of its own for the program's sink input (the one
// whose application.process.id is this process) and keeps the latest answer
// with the music's count at that moment (driver/music_clock.h). Without libpulse, a server or SDL's pulseaudio
// driver, start() returns false and the program plays as before. Desktop
// only: the implementation is pulse_latency_desktop.cpp.
#pragma once
#include <cstdint>

namespace virl {

// One answer of the server.
struct PulseReading {
  uint32_t serial = 0;        // counts answers; 0: none yet
  uint32_t atTicks = 0;       // tick count (ms) when it arrived
  uint32_t latencyUs = 0;     // the stream's buffer in the server plus the sink's latency
  uint32_t musicEpoch = 0;    // the music's count at that moment (MusicProgress)
  uint32_t musicPlaying = 0;
  uint32_t handedFrames = 0;
  uint32_t mixedAtTicks = 0;  // when the latest buffer counted in handedFrames was mixed
};

class PulseLatency {
 public:
  PulseLatency() = default;
  ~PulseLatency() { stop(); }
  PulseLatency(const PulseLatency&) = delete;
  PulseLatency& operator=(const PulseLatency&) = delete;

  // Starts asking when SDL's audio driver is pulseaudio and libpulse loads
  // and connects; false otherwise (nothing runs then).
  bool start();
  // Stops the thread and disconnects; safe to repeat.
  void stop();
  // The latest answer (serial 0 until the first); any thread, no lock.
  PulseReading latest() const;
  // Asks fifty times a second for the next ms milliseconds; any thread.
  void askOftenFor(uint32_t ms);

 private:
  struct Session;
  Session* session = nullptr;
};

}  // namespace virl
