// The pictures the scenes load and the least size each scene reads them at.
// Scenes read their pictures with fixed row lengths and row counts, so a
// smaller picture is bad data ("error loading <path>"). Each scene checks its
// own pictures at load time and asserts at compile time that its constants
// agree with this table; the fuzzer checks pictures against the whole table.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/image.h"

namespace virl {

struct PictureNeed {
  const char* path;
  int32_t minWidth;   // row length the scene reads
  int32_t minHeight;  // rows the scene reads
  int32_t minPixels;  // pictures read as one flat array of this many pixels (else 0)
};

inline constexpr PictureNeed kScenePictures[] = {
    {"data/env.png", 256, 256, 0},                      // SpiderScene: environment map
    {"data/quastel-logo-png.png", 320, 189, 0},         // SpiderScene: logo rows up to 188
    {"data/quastel-logo-png-alpha.png", 320, 189, 0},
    {"data/seinae.png", 0, 0, 256 * 256},               // TitleScene: the wall texture, 256x256 texels
    {"data/title.png", 320, 195, 0},                    // TitleScene: rows 45..194
    {"data/title-alpha.png", 320, 195, 0},
    {"data/greets.png", 512, 15, 0},                    // GreetsScene: 512-pixel rows, 15 wall rows
    {"data/credits-ostrel.png", 320, 239, 0},           // CreditsScene: rows 0..238
    {"data/credits-bamwick.png", 320, 239, 0},
    {"data/credits-tedro.png", 320, 239, 0},
    {"data/credits-ilvane.png", 320, 239, 0},
    {"data/credits-ostrel-alpha.png", 320, 239, 0},
    {"data/credits-bamwick-alpha.png", 320, 239, 0},
    {"data/credits-tedro-alpha.png", 320, 239, 0},
    {"data/credits-ilvane-alpha.png", 320, 239, 0},
    {"data/logo-overlay.png", 320, 240, 0},             // LogoOverlayScene
    {"data/logo-overlay-alpha.png", 320, 240, 0},
    {"data/flower.png", 256, 256, 0},                   // FlowerScene: mesh texture
    {"data/kukkatausta.png", 640, 240, 0},              // FlowerScene: scrolled background
    {"data/borgitytsi.png", 320, 240, 0},               // FlareScene: background
    {"data/flarealpha16.png", 16, 16, 0},               // CreditsScene, FlowerScene, FlareScene: the flare
};

// True when the table lists path with exactly these needs: the scenes'
// static_asserts, so the table cannot drift from the constants they read with.
constexpr bool pictureNeedIs(std::string_view path, int32_t minWidth, int32_t minHeight, int32_t minPixels = 0) {
  for (const PictureNeed& need : kScenePictures)
    if (path == need.path)
      return need.minWidth == minWidth && need.minHeight == minHeight && need.minPixels == minPixels;
  return false;
}

// True when picture is large enough for the scene that reads it.
inline bool pictureFits(const Image& picture, const PictureNeed& need) {
  return picture.width >= need.minWidth && picture.height >= need.minHeight &&
         picture.pixelCount >= need.minPixels;
}

}  // namespace virl
