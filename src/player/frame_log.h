// The frame log for measuring sound against picture (bench/audio_sync): with
// VIRL_FRAME_LOG=FILE in the environment, every presented frame adds a line
// "MONO_US SONG_MS" (monotonicMicros() once the frame is on the screen, the
// frame's song time) to FILE; lines end in \n alone on every platform. Without
// the variable it does nothing. Opened once, closed at the end.
#pragma once
#include <cstdint>
#include <cstdio>

namespace virl {

class FrameLog {
 public:
  FrameLog();
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  void frame(uint32_t songMs);

 private:
  std::FILE* file = nullptr;
};

}  // namespace virl
