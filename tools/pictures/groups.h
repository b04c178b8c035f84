// One function per picture group; each returns finished 8-bit pictures under
// the file names the program opens.
#pragma once
#include <string>
#include <vector>

#include "pictures/png_io.h"

namespace gen {

struct NamedPicture {
  std::string name;  // file name inside data/
  RgbPicture picture;
};
using PictureList = std::vector<NamedPicture>;

PictureList makeFontPictures();       // font.png
PictureList makeFlarePictures();      // flarealpha16.png
PictureList makeEnvPictures();        // env.png
PictureList makeLogoPictures();       // quastel-logo-png.png and its opacity
PictureList makeTitlePictures();      // seinae.png, title.png and its opacity
PictureList makeGreetsPictures();     // greets.png
PictureList makeCreditsPictures();    // credits-*.png and their opacities
PictureList makeOverlayPictures();    // logo-overlay.png and its opacity
PictureList makeFlowerPictures();     // flower.png, kukkatausta.png
PictureList makeBorgPictures();       // borgitytsi.png

// borgitytsi.png's height: the flare scene scrolls through as many rows as
// the picture has (at least a screen), so its length is the generator's choice.
inline constexpr int kBorgRows = 811;

}  // namespace gen
