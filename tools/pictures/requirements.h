// What the program needs of every picture it reads: sizes, the opacity
// pictures' grey layout and clear borders, the font sheet's transparency and
// bar pieces, the flare's black corners, the plasma wall's seamless tiling.
// The generator checks each picture before writing it; the tests check the
// written files with the same rules.
#pragma once
#include <string>
#include <vector>

#include "pictures/png_io.h"

namespace gen {

// Every picture file the program opens, in a fixed order.
const std::vector<std::string>& pictureFileNames();

// "" when picture meets the requirement of the file called name, else the reason.
std::string checkPicture(const std::string& name, const RgbPicture& picture);

}  // namespace gen
