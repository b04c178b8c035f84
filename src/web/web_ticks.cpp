// The browser's real clock: the page's clock in whole milliseconds until the
// music first plays, then the audio clock (web_page_library.h), so song time, which
// is measured on this clock, follows the sound that is heard.
#include <emscripten.h>

#include <cstdint>

#include "base/ticks.h"
#include "web/web_page_library.h"

namespace virl {

uint32_t realTicks() {
  // Wraps like SDL's tick count after 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(virl_web_now_ms()));
}

uint64_t monotonicMicros() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

}  // namespace virl
