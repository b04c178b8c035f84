// FreeType rendering of text lines: glyphs are placed on one baseline with
// kerning and an optional tracking, their 8-bit coverage copied into a float
// mask, and the mask cropped to the inked box.
#include "pictures/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>
#include <cstdio>

namespace gen {

// The path is returned without touching the disk; a missing font only shows when renderText opens
// it.
const char* fontPath(Face face) {
  switch (face) {
    case Face::Sans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case Face::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::SerifBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::MonoBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
  }
  return "";
}

namespace {
// A null library records a failed start, which renderText tests before opening a face.
struct FreeType {
  FT_Library library = nullptr;
  FreeType() { if (FT_Init_FreeType(&library) != 0) library = nullptr; }
  ~FreeType() { if (library) FT_Done_FreeType(library); }
};
// Closes the face on every return path of renderText, while the static library is still alive.
struct FaceHandle {
  FT_Face face = nullptr;
  ~FaceHandle() { if (face) FT_Done_Face(face); }
};
}  // namespace

// The first pass lays out and measures the glyphs, the second draws them into a mask of the size
// found. Each byte of text is taken as one character code.
Mask renderText(const std::string& text, Face which, int pixelSize, int tracking, int pad) {
  static FreeType freetype;
  FaceHandle handle;
  const char* path = fontPath(which);
  if (!freetype.library || FT_New_Face(freetype.library, path, 0, &handle.face) != 0) {
    std::fprintf(stderr, "virlgen: cannot load font %s\n", path);
    return Mask();
  }
  FT_Face face = handle.face;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));

  // First pass: pen positions and the inked box.
  struct Placed { int x, y; FT_UInt glyph; };
  std::vector<Placed> placed;
  int pen = 0;
  FT_UInt previous = 0;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (unsigned char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
      // Kerning and advances are in 1/64 pixel, so the shift leaves whole pixels: -64 moves the
      // pen back by 1.
      pen += int(kern.x >> 6);
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const int gx = pen + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while mask rows grow downwards, hence the sign.
    const int gy = -slot->bitmap_top;
    // A space has no bitmap, so it moves the pen without stretching the box.
    if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
      minX = std::min(minX, gx);
      minY = std::min(minY, gy);
      maxX = std::max(maxX, gx + int(slot->bitmap.width));
      maxY = std::max(maxY, gy + int(slot->bitmap.rows));
    }
    placed.push_back({gx, gy, glyph});
    pen += int(slot->advance.x >> 6) + tracking;
    previous = glyph;
  }
  // Text without ink still gets a mask of nonzero width, because width 0 signals a font that
  // failed to load.
  if (minX > maxX) return Mask(1 + 2 * pad, 1 + 2 * pad);

  // maxX and maxY lie one past the ink, so no + 1 is needed: 40 inked columns with pad 3 give
  // width 46.
  Mask out(maxX - minX + 2 * pad, maxY - minY + 2 * pad);
  for (const Placed& p : placed) {
    // The face's slot holds only the last loaded glyph, so each one is rendered again here.
    if (FT_Load_Glyph(face, p.glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        // Subtracting minX puts the leftmost ink at column pad; the box covers every bitmap, which
        // keeps the unchecked at() in range.
        const int x = p.x + int(col) - minX + pad;
        const int y = p.y + int(row) - minY + pad;
        // Rows are pitch bytes apart, which can be more than the bitmap's width.
        const float cov = bm.buffer[row * unsigned(bm.pitch) + col] / 255.0f;
        float& dst = out.at(x, y);
        dst = std::min(1.0f, dst + cov);  // overlapping glyphs add, capped
      }
  }
  return out;
}

}  // namespace gen
