// Antialiased text from the DejaVu fonts of the fonts-dejavu-core package,
// rendered with FreeType into coverage masks.
#pragma once
#include <string>

#include "pictures/raster.h"

namespace gen {

enum class Face { Sans, SansBold, SerifBold, MonoBold };

// Text as a coverage mask cropped to its ink with `pad` empty pixels on every
// side. tracking adds pixels between letters. An empty mask (width 0) means the
// font could not be loaded; a message naming the font file is printed.
Mask renderText(const std::string& text, Face face, int pixelSize, int tracking = 0, int pad = 0);

// Path of a face's font file.
const char* fontPath(Face face);

}  // namespace gen
