// The sound server's latency for the program's own stream, where SDL plays
// through PulseAudio (or PipeWire's PulseAudio server): libpulse, loaded at
// run time, asks the server ten times a second (fifty while asked to ask
// often: at the start and after a seek or resume, where the picture waits for
// the sound) on a thread of its own for the program's sink input (the one
// whose application.process.id is this process) and keeps the latest answer
// (a SoundReading) with the music's count at that moment
// (driver/music_clock.h). When the server goes away, a new connection is
// tried five times a second until one is back. Without libpulse, a server or SDL's pulseaudio
// driver, start() returns false and the program plays as before. Desktop
// only: the implementation is pulse_latency_desktop.cpp.
#pragma once
#include <cstdint>

#include "player/sound_clock.h"

namespace virl {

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
  SoundReading latest() const;
  // Asks fifty times a second for the next ms milliseconds; any thread.
  void askOftenFor(uint32_t ms);
  // The connection to the server: lost (it went away; a new connection is
  // tried five times a second) and how many times one became ready (a new one
  // after a loss: a server is back). Any thread.
  struct Connection {
    bool lost = false;
    uint32_t made = 0;
  };
  Connection connection() const;

 private:
  struct Session;
  Session* session = nullptr;
};

}  // namespace virl
