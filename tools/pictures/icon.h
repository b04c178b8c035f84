// The program's desktop icon (not a data file: it is installed beside the
// desktop entry, not read by the program).
#pragma once
#include "pictures/png_io.h"

namespace gen {

// A size x size picture of the icon.
RgbPicture makeIcon(int size);

}  // namespace gen
