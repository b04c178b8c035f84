// SceneMask values: the bits of the mask the frame scheduler chooses from the
// pattern position; exactly one value is in effect at a time.
#pragma once
#include <cstdint>

namespace virl {

constexpr int32_t kMaskFeedbackSpider = 0x02;  // positions 0-3 and 20-23
constexpr int32_t kMaskGreets = 0x04;          // 8-11
constexpr int32_t kMaskLogoOverlay = 0x10;     // 16-19
constexpr int32_t kMaskFlare = 0x20;           // 28-31
constexpr int32_t kMaskCredits = 0x40;         // 12-15
constexpr int32_t kMaskFlower = 0x80;          // 24-27
constexpr int32_t kMaskTitle = 0x100;          // 4-7
constexpr int32_t kMaskNoise = 0x200;          // 32-34, drawn by the scheduler itself
constexpr int32_t kMaskQuit = INT32_MIN;       // 0x80000000: 35 and later

}  // namespace virl
