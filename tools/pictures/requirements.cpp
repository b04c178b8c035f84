// Requirement checks of the pictures, one rule set per file name. File names
// and sizes are the program's (scenes/scene_pictures.h, gfx/font.h); the
// other numbers are the rows and columns the scenes actually show.
#include "pictures/requirements.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/pixel_font.h"
#include "scenes/scene_pictures.h"

namespace gen {

namespace {

std::string fail(const char* format, int a = 0, int b = 0, int c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

int green6(const RgbPicture& p, int x, int y) { return p.at(x, y)[1] >> 2; }
float luma(const RgbPicture& p, int x, int y) {
  const uint8_t* c = p.at(x, y);
  return (0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]) / 255.0f;
}

std::string checkSize(const RgbPicture& p, int width, int minHeight, int maxHeight) {
  if (p.width != width || p.height < minHeight || p.height > maxHeight)
    return fail("size %dx%d, needs width %d", p.width, p.height, width) +
           fail(" and %d..%d rows", minHeight, maxHeight);
  return "";
}

// An opacity picture: grey, some pixels fully opaque (63), soft edges (1..62),
// and transparent (0) everywhere outside the box x0..x1, y0..y1 (inclusive).
std::string checkOpacity(const RgbPicture& p, int x0, int y0, int x1, int y1) {
  int opaque = 0, soft = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = p.at(x, y);
      if (c[0] != c[1] || c[1] != c[2]) return fail("pixel (%d,%d) is not grey", x, y);
      const int a = green6(p, x, y);
      const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      if (!inside && a != 0) return fail("opacity %d at (%d,%d) outside the shown area", a, x, y);
      if (a == 63) ++opaque;
      else if (a > 0) ++soft;
    }
  if (opaque < 500) return fail("only %d opaque pixels", opaque);
  if (soft < 100) return fail("only %d soft-edge pixels: edges are not antialiased", soft);
  return "";
}

std::string checkFont(const RgbPicture& p) {
  if (p.width < kFontSheetWidth || p.height < kFontSheetHeight)
    return fail("size %dx%d, needs at least %dx", p.width, p.height, kFontSheetWidth) +
           fail("%d", kFontSheetHeight);
  auto transparent = [&](int x, int y) {
    const uint8_t* c = p.at(x, y);
    return c[0] == 255 && c[1] == 0 && c[2] == 255;
  };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (!transparent(x, y) && p.rgb565(x, y) == 0xF81F)
        return fail("pixel (%d,%d) converts to the transparent value", x, y);
  auto cellX = [](int ch) { return ((ch - kFontFirstChar) % 16) * kFontCellWidth; };
  auto cellY = [](int ch) { return ((ch - kFontFirstChar) / 16) * kFontCellHeight; };
  for (int ch = 33; ch <= kFontLastChar; ++ch) {
    int ink = 0;
    for (int y = 0; y < kFontCellHeight; ++y)
      for (int x = 0; x < kFontCellWidth; ++x) ink += !transparent(cellX(ch) + x, cellY(ch) + y);
    if (ink == 0) return fail("glyph %d is empty", ch);
  }
  // Readable text: the face of each letter stays clear of the cell's last column,
  // which the next character (advance 7) overlaps.
  for (int ch = 33; ch <= 96; ++ch)
    for (int y = 0; y < kFontCellHeight; ++y)
      if (!transparent(cellX(ch) + 7, cellY(ch) + y))
        return fail("glyph %d inks column 7 of its cell (row %d)", ch, y);
  // Bar pieces: every column inked, and the rows inked at a piece's right edge
  // are the rows inked at the next piece's left edge, for every pair that meets.
  for (int ch = 'a'; ch <= 'f'; ++ch)
    for (int x = 0; x < kFontCellWidth; ++x) {
      int ink = 0;
      for (int y = 0; y < kFontCellHeight; ++y) ink += !transparent(cellX(ch) + x, cellY(ch) + y);
      if (ink == 0) return fail("bar piece %c has an empty column %d", ch, x);
    }
  const char pairs[][2] = {{'a', 'b'}, {'b', 'b'}, {'b', 'c'}, {'d', 'e'}, {'e', 'e'},
                           {'e', 'f'}, {'d', 'b'}, {'e', 'b'}, {'e', 'c'}, {'a', 'c'}};
  for (const auto& pair : pairs)
    for (int y = 0; y < kFontCellHeight; ++y) {
      const uint8_t* left = p.at(cellX(pair[0]) + 7, cellY(pair[0]) + y);
      const uint8_t* right = p.at(cellX(pair[1]), cellY(pair[1]) + y);
      if (transparent(cellX(pair[0]) + 7, cellY(pair[0]) + y) !=
              transparent(cellX(pair[1]), cellY(pair[1]) + y) ||
          (y == 0 && (left[0] != right[0] || left[1] != right[1] || left[2] != right[2])))
        return fail("bar pieces %c and %c do not join on row %d", pair[0], pair[1], y);
    }
  // The middle pieces repeat: all their columns alike.
  for (int ch : {'b', 'e'})
    for (int x = 1; x < kFontCellWidth; ++x)
      for (int y = 0; y < kFontCellHeight; ++y)
        if (p.rgb565(cellX(ch) + x, cellY(ch) + y) != p.rgb565(cellX(ch), cellY(ch) + y))
          return fail("bar middle %c has column %d unlike column 0", ch, x);
  return "";
}

std::string checkFlare(const RgbPicture& p) {
  const int n = virl::kFlarePicture.minWidth, last = n - 1, mid = n / 2;
  if (p.width != n || p.height != n) return fail("size %dx%d, needs %d square", p.width, p.height, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const uint8_t* c = p.at(x, y);
      if (c[0] != c[1] || c[1] != c[2]) return fail("pixel (%d,%d) is not grey", x, y);
    }
  for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
    if (p.rgb565(x, y) != 0) return fail("corner (%d,%d) is not black", x, y);
  if (green6(p, mid - 1, mid - 1) < 60 || green6(p, mid, mid) < 60) return fail("the centre is not bright");
  // Soft: strength never grows away from the centre along the middle row and column.
  for (int i = mid; i < last; ++i) {
    if (p.at(i + 1, mid)[1] > p.at(i, mid)[1] || p.at(mid, i + 1)[1] > p.at(mid, i)[1])
      return fail("glow grows outwards at %d", i);
  }
  return "";
}

// Seamless tiling both ways and strong bands.
std::string checkPlasmaWall(const RgbPicture& p) {
  static_assert(virl::kWallPicture.minPixels == 256 * 256, "the wall is read as 256x256 texels");
  if (p.width != 256 || p.height != 256) return fail("size %dx%d, needs 256x256", p.width, p.height);
  auto diff = [&](int x0, int y0, int x1, int y1) {
    float d = 0;
    for (int k = 0; k < 3; ++k) d += std::fabs(float(p.at(x0, y0)[k]) - float(p.at(x1, y1)[k]));
    return d;
  };
  float inner = 0, seamRows = 0, seamCols = 0;
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 255; ++j) inner += diff(i, j, i, j + 1) + diff(j, i, j + 1, i);
    seamRows += diff(i, 255, i, 0);
    seamCols += diff(255, i, 0, i);
  }
  inner /= 2.0f * 255.0f;
  if (seamRows > inner * 1.6f + 256 * 6) return fail("rows 255 and 0 do not join");
  if (seamCols > inner * 1.6f + 256 * 6) return fail("columns 255 and 0 do not join");
  float lo = 1, hi = 0;
  for (int y = 0; y < 256; ++y) {
    lo = std::min(lo, luma(p, 0, y));
    hi = std::max(hi, luma(p, 0, y));
  }
  if (hi - lo < 0.5f) return fail("colour bands are too weak");
  return "";
}

std::string checkEnv(const RgbPicture& p) {
  const int w = virl::kEnvPicture.minWidth, h = virl::kEnvPicture.minHeight;
  if (p.width != w || p.height != h) return fail("size %dx%d, needs %d wide", p.width, p.height, w) + fail(", %d rows", h);
  // The disc's outside repeats the rim: wrapped first and last columns read alike.
  for (int y = 0; y < h; ++y)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(p.at(0, y)[k]) - int(p.at(w - 1, y)[k])) > 40)
        return fail("columns 0 and %d differ on row %d", w - 1, y);
  float lo = 1, hi = 0;
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      lo = std::min(lo, luma(p, x, y));
      hi = std::max(hi, luma(p, x, y));
    }
  if (hi < 0.9f || hi - lo < 0.6f) return fail("no chrome contrast or highlights");
  return "";
}

std::string checkGreets(const RgbPicture& p) {
  const int w = virl::kGreetsPicture.minWidth, h = virl::kGreetsPicture.minHeight;
  if (p.width != w || p.height < h) return fail("size %dx%d, needs %d wide", p.width, p.height, w) + fail(", %d rows", h);
  int lit = 0, total = 0, litStart = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ++total;
      if (p.rgb565(x, y) != 0) {
        ++lit;
        if (x < 22) ++litStart;
      }
    }
  if (lit * 2 > total) return fail("more lit than black pixels: text must be on black");
  if (lit < 800) return fail("only %d lit pixels", lit);
  if (litStart < 20) return fail("the first wall (columns 0..21) is empty");
  return "";
}

// A picture that fills the screen: no flat single colour.
std::string checkBusy(const RgbPicture& p) {
  float lo = 1, hi = 0;
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3) {
      lo = std::min(lo, luma(p, x, y));
      hi = std::max(hi, luma(p, x, y));
    }
  if (hi - lo < 0.3f) return "almost a single colour";
  return "";
}

using Rule = std::function<std::string(const RgbPicture&)>;
using virl::PictureNeed;

// Width exactly the row length the scene reads, at least the rows it reads
// and at most maxHeight rows.
std::string checkNeed(const RgbPicture& p, const PictureNeed& need, int maxHeight) {
  return checkSize(p, need.minWidth, need.minHeight, maxHeight);
}
Rule colourSize(const PictureNeed& need, int maxHeight) {
  return [=](const RgbPicture& p) {
    std::string why = checkNeed(p, need, maxHeight);
    return why.empty() ? checkBusy(p) : why;
  };
}
Rule opacity(const PictureNeed& need, int maxHeight, int x0, int y0, int x1, int y1) {
  return [=](const RgbPicture& p) {
    std::string why = checkNeed(p, need, maxHeight);
    return why.empty() ? checkOpacity(p, x0, y0, x1, y1) : why;
  };
}

const std::map<std::string, Rule>& rules() {
  // Sizes are the scenes' own (scenes/scene_pictures.h). Shown areas: the
  // logo's rows 51..188, columns 15..309; the title's window rows 45..194,
  // columns 30..284 of which rows 46..184 stay above the lower frame line;
  // credits are scaled, so their outermost rows and columns stay clear; the
  // overlay's columns 0..159.
  static const std::map<std::string, Rule> table = [] {
    std::map<std::string, Rule> t = {
        {dataFileName(virl::kProductionFont.path), checkFont},
        {dataFileName(virl::kFlarePicture.path), checkFlare},
        {dataFileName(virl::kEnvPicture.path), checkEnv},
        {dataFileName(virl::kWallPicture.path), checkPlasmaWall},
        {dataFileName(virl::kGreetsPicture.path), checkGreets},
        {dataFileName(virl::kLogoPicture.path), colourSize(virl::kLogoPicture, 240)},
        {dataFileName(virl::kLogoAlphaPicture.path), opacity(virl::kLogoAlphaPicture, 240, 16, 52, 308, 187)},
        {dataFileName(virl::kTitlePicture.path), colourSize(virl::kTitlePicture, 240)},
        {dataFileName(virl::kTitleAlphaPicture.path), opacity(virl::kTitleAlphaPicture, 240, 31, 46, 283, 184)},
        {dataFileName(virl::kOverlayPicture.path), colourSize(virl::kOverlayPicture, 240)},
        {dataFileName(virl::kOverlayAlphaPicture.path), opacity(virl::kOverlayAlphaPicture, 240, 0, 0, 149, 239)},
        {dataFileName(virl::kFlowerPicture.path), colourSize(virl::kFlowerPicture, 256)},
        {dataFileName(virl::kDuskPicture.path), colourSize(virl::kDuskPicture, 480)},
        // The flare scene scrolls through all the rows borg.cpp draws.
        {dataFileName(virl::kBorgPicture.path),
         colourSize({virl::kBorgPicture.path, virl::kBorgPicture.minWidth, kBorgRows, 0}, 1200)},
    };
    for (const PictureNeed& need : virl::kCreditPictures) t[dataFileName(need.path)] = colourSize(need, 240);
    for (const PictureNeed& need : virl::kCreditAlphaPictures)
      t[dataFileName(need.path)] = opacity(need, 240, 1, 1, 317, 237);
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<std::string>& pictureFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {dataFileName(virl::kProductionFont.path)};
    for (const PictureNeed& need : virl::kScenePictures) list.push_back(dataFileName(need.path));
    return list;
  }();
  return names;
}

std::string checkPicture(const std::string& name, const RgbPicture& picture) {
  const auto it = rules().find(name);
  if (it == rules().end()) return "no requirement known for this file";
  return it->second(picture);
}

}  // namespace gen
