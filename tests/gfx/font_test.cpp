// Bitmap font: glyph cells cut from the sheet, the 7-pixel advance, the
// transparent 0xF81F, newline, characters without a glyph, clipping at the
// screen's edges, and sheets too small for their cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "support/font_sheet_fixture.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

constexpr Rgb565 kBackground = 0x0841;  // not a sheet value, so every write shows

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::make_unique<fixture::ScratchDir>();
    fixture::writeFontSheet("sheet.png");
    font = std::make_unique<Font>("sheet.png", 8, 9, -1, 32, 102);
    screen = Screen::instance();
    clearScreen();
  }
  void TearDown() override {
    font.reset();
    dir.reset();
  }
  void clearScreen() { std::fill(screen->pixels, screen->pixels + kScreenPixels, kBackground); }
  Rgb565 at(int x, int y) const { return screen->pixels[y * kScreenWidth + x]; }
  // The pixel (j, t) of the glyph for ch in the sheet.
  static Rgb565 glyphPixel(char ch, int j, int t) {
    const int g = ch - 32;
    return fixture::fontSheetPixel(8 * (g % 16) + j, 9 * (g / 16) + t);
  }
  // True when the 8 x 9 cell at (x, y) shows ch's glyph, transparent pixels
  // excepted; reports the first mismatch.
  ::testing::AssertionResult showsGlyph(char ch, int x, int y) const {
    for (int t = 0; t < 9; ++t)
      for (int j = 0; j < 8; ++j) {
        const Rgb565 want = glyphPixel(ch, j, t);
        if (want == kFontTransparent) continue;
        if (at(x + j, y + t) != want)
          return ::testing::AssertionFailure() << "'" << ch << "' pixel (" << j << ", " << t << ") at (" << x + j
                                               << ", " << y + t << ") is " << at(x + j, y + t);
      }
    return ::testing::AssertionSuccess();
  }
  int changedPixels() const {
    return static_cast<int>(std::count_if(screen->pixels, screen->pixels + kScreenPixels,
                                          [](Rgb565 p) { return p != kBackground; }));
  }

  std::unique_ptr<fixture::ScratchDir> dir;
  std::unique_ptr<Font> font;
  Screen* screen = nullptr;
};

TEST_F(FontTest, LetterAComesFromColumnOneOfGlyphRowTwo) {
  EXPECT_EQ(glyphPixel('A', 0, 0), fixture::fontSheetPixel(8, 18));
  font->drawText(10, 20, "A");
  EXPECT_TRUE(showsGlyph('A', 10, 20));
  EXPECT_EQ(changedPixels(), 8 * 9);
}

TEST_F(FontTest, AdvanceIsSevenAndTheSpaceDrawsNothing) {
  font->drawText(10, 20, "A B");
  EXPECT_TRUE(showsGlyph('A', 10, 20));
  EXPECT_TRUE(showsGlyph('B', 24, 20));
  for (int x = 18; x < 24; ++x)
    for (int y = 20; y < 29; ++y) EXPECT_EQ(at(x, y), kBackground) << x << ", " << y;
  EXPECT_EQ(at(10, 29), kBackground);  // nothing below row 28
}

TEST_F(FontTest, LaterCharacterWinsTheSharedColumn) {
  font->drawText(10, 20, "AB");
  for (int t = 0; t < 9; ++t) {
    EXPECT_EQ(at(16, 20 + t), glyphPixel('A', 6, t));
    EXPECT_EQ(at(17, 20 + t), glyphPixel('B', 0, t));  // A's last column is overwritten
  }
}

struct SkipCase {
  const char* text;
  const char* why;
};

TEST_F(FontTest, CharactersWithoutAGlyphDrawNothingButAdvance) {
  const SkipCase cases[] = {
      {"gA", "g (103) is past the last character"},
      {"~A", "tilde"},
      {"\tA", "below the first character"},
      {" A", "the space is glyph 0"},
      {"\xC1" "A", "codes of 128 and up are negative bytes"},
  };
  for (const auto& c : cases) {
    clearScreen();
    font->drawText(40, 50, c.text);
    EXPECT_TRUE(showsGlyph('A', 47, 50)) << c.why;
    EXPECT_EQ(changedPixels(), 8 * 9) << c.why;
  }
}

TEST_F(FontTest, LastCharacterIsDrawn) {
  font->drawText(0, 0, "f");
  EXPECT_TRUE(showsGlyph('f', 0, 0));
}

TEST_F(FontTest, NewlineReturnsToXTenRowsDown) {
  font->drawText(5, 5, "1\n2");
  EXPECT_TRUE(showsGlyph('1', 5, 5));
  EXPECT_TRUE(showsGlyph('2', 5, 15));
  EXPECT_EQ(changedPixels(), 2 * 8 * 9);
}

TEST_F(FontTest, EmptyStringDrawsNothing) {
  font->drawText(5, 5, "");
  EXPECT_EQ(changedPixels(), 0);
}

TEST_F(FontTest, MagentaIsTransparentAndOneBelowIsNot) {
  // B's cell holds 0xF81F at (2, 3) and 0xF81E at (5, 6).
  font->drawText(100, 100, "B");
  EXPECT_EQ(at(102, 103), kBackground);
  EXPECT_EQ(at(105, 106), 0xF81E);
  EXPECT_EQ(changedPixels(), 8 * 9 - 1);
}

TEST_F(FontTest, PixelsOutsideTheScreenAreClipped) {
  // Reference: the text drawn well inside the screen.
  font->drawText(100, 100, "AB\nfe");
  std::vector<Rgb565> inside(screen->pixels, screen->pixels + kScreenPixels);
  struct Origin {
    int x, y;
  };
  const Origin origins[] = {{310, 228}, {-9, -13}, {-3, 235}, {316, -2}, {320, 0}, {0, 240}, {-30, 100}, {5000, -5000}};
  for (const auto& o : origins) {
    clearScreen();
    font->drawText(o.x, o.y, "AB\nfe");
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const int rx = x - o.x + 100, ry = y - o.y + 100;
        const bool covered = rx >= 0 && rx < kScreenWidth && ry >= 0 && ry < kScreenHeight;
        const Rgb565 want = covered ? inside[ry * kScreenWidth + rx] : kBackground;
        ASSERT_EQ(at(x, y), want) << "text at (" << o.x << ", " << o.y << "), pixel (" << x << ", " << y << ")";
      }
  }
}

// Sheets that cannot hold 16 cells per row, or the rows the last character
// needs, are bad data. The line goes to stderr here so the death test sees it.
void loadFontWithStdoutOnStderr(const char* path) {
  dup2(2, 1);
  Font font(path, 8, 9, -1, 32, 102);
}

TEST(FontSheetDeathTest, TooSmallSheetsAreRejected) {
  fixture::ScratchDir dir;
  fixture::writeFontSheet("narrow.png", 127, 45);
  fixture::writeFontSheet("short.png", 128, 44);
  fixture::writeFontSheet("exact.png", 128, 45);
  EXPECT_EXIT(loadFontWithStdoutOnStderr("narrow.png"), ::testing::ExitedWithCode(1), "^error loading narrow.png\n$");
  EXPECT_EXIT(loadFontWithStdoutOnStderr("short.png"), ::testing::ExitedWithCode(1), "^error loading short.png\n$");
  EXPECT_EXIT(loadFontWithStdoutOnStderr("missing.png"), ::testing::ExitedWithCode(1),
              "^error loading missing.png\n$");
  Font exact("exact.png", 8, 9, -1, 32, 102);
  EXPECT_EQ(exact.picture->width, 128);
}

}  // namespace
}  // namespace virl
