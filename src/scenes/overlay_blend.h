// A picture laid over the same screen rectangle every frame through its
// opacity picture (6-bit green channel a: 63 copies the picture pixel, 0 keeps
// the screen pixel, otherwise each channel becomes (dst * (64 - a) + src * a) >> 6,
// rounded down). Red and blue are weighed together in place (pixel & 0xF81F):
// blue's sum stays below 31 * 64 < 2^11, under red's field, and red's below
// 2^22; green alone (pixel & 0x07E0). Shifting each sum down by 6 and masking
// the fields gives every channel exactly.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/color.h"
#include "gfx/image.h"

namespace virl {

constexpr uint32_t kRedBlueFields = 0xF81F;
constexpr uint32_t kGreenField = 0x07E0;

// (dst * (64 - a) + src * a) >> 6 per channel for an opacity a in 1..62.
inline Rgb565 mixByOpacity(Rgb565 dst, Rgb565 src, uint32_t a) {
  const uint32_t keep = 64u - a;
  const uint32_t redBlue = (dst & kRedBlueFields) * keep + (src & kRedBlueFields) * a;
  const uint32_t green = (dst & kGreenField) * keep + (src & kGreenField) * a;
  return static_cast<Rgb565>(((redBlue >> 6) & kRedBlueFields) | ((green >> 6) & kGreenField));  // rounded down
}

// The overlay reduced once to, per pixel, the screen's weight `keep` and the
// picture's share, so that one formula serves every opacity: a = 0 keeps 64/64
// of the screen and adds nothing, a = 63 keeps nothing and adds 64/64 of the
// picture (a copy), any other a keeps 64 - a and adds src * a.
class OverlayBlend {
 public:
  // The top-left columns x rows of picture and alpha, both read with the given
  // row length (each holds at least rows x rowLength pixels).
  OverlayBlend(const Image& picture, const Image& alpha, int32_t rowLength, int32_t columns, int32_t rows);

  // Lays the overlay over the screen's top-left columns x rows (row length 320).
  void draw(Rgb565* pixels) const;

 private:
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<uint32_t> keep;          // 64 - a, 64 for a = 0, 0 for a = 63; row length `columns`
  std::vector<uint32_t> redBlueShare;  // (picture pixel & 0xF81F) x (a, or 64 for a = 63)
  std::vector<uint32_t> greenShare;    // (picture pixel & 0x07E0) x the same
};

}  // namespace virl
