// FrameLog: one line per presented frame, when asked for.
#include "player/frame_log.h"

#include <cstdlib>

#include "base/ticks.h"

namespace virl {

FrameLog::FrameLog() {
  const char* path = std::getenv("VIRL_FRAME_LOG");
  if (path && *path) file = std::fopen(path, "wb");  // binary: no \r\n on Windows
}

FrameLog::~FrameLog() {
  if (file) std::fclose(file);
}

void FrameLog::frame(uint32_t songMs) {
  if (!file) return;
  std::fprintf(file, "%llu %u\n", static_cast<unsigned long long>(monotonicMicros()), songMs);
}

}  // namespace virl
