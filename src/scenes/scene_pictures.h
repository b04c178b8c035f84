// The pictures the scenes load and the least size each scene reads them at.
// Scenes read their pictures with fixed row lengths and row counts, so a
// smaller picture is bad data ("error loading <path>"). Each scene checks its
// own pictures at load time against its entry here and asserts at compile
// time that the rows and columns it draws lie inside it; the fuzzer checks
// pictures against the whole table.
#pragma once
#include <cstdint>

#include "gfx/image.h"

namespace virl {

struct PictureNeed {
  const char* path;
  int32_t minWidth;   // row length the scene reads
  int32_t minHeight;  // rows the scene reads
  int32_t minPixels;  // pictures read as one flat array of this many pixels (else 0)
};

// One entry per picture file: the one place its path and the size the scenes
// read it at are written. The scenes load and check with these entries, the
// generator draws and checks its pictures against them, and the tests read them.
inline constexpr PictureNeed kEnvPicture{"data/env.png", 256, 256, 0};  // SpiderScene: environment map
inline constexpr PictureNeed kLogoPicture{"data/quastel-logo-png.png", 320, 189, 0};  // SpiderScene: rows up to 188
inline constexpr PictureNeed kLogoAlphaPicture{"data/quastel-logo-png-alpha.png", 320, 189, 0};
inline constexpr PictureNeed kWallPicture{"data/seinae.png", 0, 0, 256 * 256};  // TitleScene: 256x256 texels
inline constexpr PictureNeed kTitlePicture{"data/title.png", 320, 195, 0};      // TitleScene: rows 45..194
inline constexpr PictureNeed kTitleAlphaPicture{"data/title-alpha.png", 320, 195, 0};
inline constexpr PictureNeed kGreetsPicture{"data/greets.png", 512, 15, 0};  // GreetsScene: 15 wall rows
// CreditsScene: rows 0..238, one colour and one opacity picture per credit.
inline constexpr PictureNeed kCreditPictures[] = {
    {"data/credits-ostrel.png", 320, 239, 0},
    {"data/credits-bamwick.png", 320, 239, 0},
    {"data/credits-tedro.png", 320, 239, 0},
    {"data/credits-ilvane.png", 320, 239, 0},
};
inline constexpr PictureNeed kCreditAlphaPictures[] = {
    {"data/credits-ostrel-alpha.png", 320, 239, 0},
    {"data/credits-bamwick-alpha.png", 320, 239, 0},
    {"data/credits-tedro-alpha.png", 320, 239, 0},
    {"data/credits-ilvane-alpha.png", 320, 239, 0},
};
inline constexpr PictureNeed kOverlayPicture{"data/logo-overlay.png", 320, 240, 0};  // LogoOverlayScene
inline constexpr PictureNeed kOverlayAlphaPicture{"data/logo-overlay-alpha.png", 320, 240, 0};
inline constexpr PictureNeed kFlowerPicture{"data/flower.png", 256, 256, 0};         // FlowerScene: mesh texture
inline constexpr PictureNeed kDuskPicture{"data/kukkatausta.png", 640, 240, 0};      // FlowerScene: background
inline constexpr PictureNeed kBorgPicture{"data/borgitytsi.png", 320, 240, 0};       // FlareScene: background
// CreditsScene, FlowerScene, FlareScene: the flare sprite, read with its own
// width as the row length.
inline constexpr PictureNeed kFlarePicture{"data/flarealpha16.png", 16, 16, 0};

// Every picture the scenes load, in the order they are listed above.
inline constexpr PictureNeed kScenePictures[] = {
    kEnvPicture,         kLogoPicture,        kLogoAlphaPicture,       kWallPicture,
    kTitlePicture,       kTitleAlphaPicture,  kGreetsPicture,          kCreditPictures[0],
    kCreditPictures[1],  kCreditPictures[2],  kCreditPictures[3],      kCreditAlphaPictures[0],
    kCreditAlphaPictures[1], kCreditAlphaPictures[2], kCreditAlphaPictures[3], kOverlayPicture,
    kOverlayAlphaPicture, kFlowerPicture,     kDuskPicture,            kBorgPicture,
    kFlarePicture,
};

// True when picture is large enough for the scene that reads it.
inline bool pictureFits(const Image& picture, const PictureNeed& need) {
  return picture.width >= need.minWidth && picture.height >= need.minHeight &&
         picture.pixelCount >= need.minPixels;
}

}  // namespace virl
