// Scratch file and headless Screen for the fuzz harnesses.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/screen.h"

namespace virl::fuzz {
namespace {

// Empty until the first writeScratchFile call, then the same path until exit.
std::string scratchPath;

void removeScratch() {
  if (!scratchPath.empty()) std::remove(scratchPath.c_str());
}

}  // namespace

const char* writeScratchFile(const uint8_t* data, size_t size) {
  if (scratchPath.empty()) {
    const char* dir = std::getenv("TMPDIR");
    scratchPath = std::string(dir && *dir ? dir : "/tmp") + "/virl-fuzz-XXXXXX";
    // mkstemp replaces the X's in place, so scratchPath then holds the real name.
    const int fd = mkstemp(scratchPath.data());
    if (fd < 0) std::abort();
    close(fd);
    std::atexit(removeScratch);
  }
  // Mode "wb" truncates: 3 bytes written after a 10-byte input leave a 3-byte file.
  std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return scratchPath.c_str();
}

void openHeadlessScreen() {
  // These must precede Screen::instance(), as SDL reads them when it starts; the final 1 overrides
  // inherited values.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);  // SIGINT and SIGTERM stay libFuzzer's
  Screen::instance();
}

}  // namespace virl::fuzz
