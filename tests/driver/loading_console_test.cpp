// Loading console: the 39 x 23 grid with wrap and scroll, the 28-step loading
// bar, and what a redraw puts on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "driver/loading_console.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "support/font_sheet_fixture.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

// One letter per bar cell: a left end, 26 middle pieces and a right end make 28, the same as
// kLoadingSteps, so each step replaces exactly one piece.
constexpr const char* kEmptyBar = "abbbbbbbbbbbbbbbbbbbbbbbbbbc";

// Cells are stored row by row without a bounds check here: column 39 of row 0 would read column 0
// of row 1.
char cell(const LoadingConsole& console, int column, int row) { return console.grid[row * kConsoleColumns + column]; }

// Unwritten cells hold 0 and are shown as dots, so the result is always 39 characters long and an
// untouched cell differs from a printed space.
std::string rowText(const LoadingConsole& console, int row) {
  std::string text;
  for (int c = 0; c < kConsoleColumns; ++c) text += cell(console, c, row) ? cell(console, c, row) : '.';
  return text;
}

TEST(LoadingConsoleGrid, StartsEmptyAtTheOrigin) {
  LoadingConsole console;
  EXPECT_EQ(console.cursorColumn, 0);
  EXPECT_EQ(console.cursorRow, 0);
  EXPECT_EQ(console.stepCount, 0);
  EXPECT_EQ(console.font, nullptr);
  for (char c : console.grid) ASSERT_EQ(c, 0);
}

// The wrap happens as soon as column 38 is filled, not when the next character arrives, so the
// cursor already stands on row 1 before the D is printed.
TEST(LoadingConsoleGrid, ThirtyNineCharactersFillARowAndWrap) {
  LoadingConsole console;
  console.print("0123456789abcdefghijklmnopqrstuvwxyzABC");
  EXPECT_EQ(rowText(console, 0), "0123456789abcdefghijklmnopqrstuvwxyzABC");
  EXPECT_EQ(console.cursorColumn, 0);
  EXPECT_EQ(console.cursorRow, 1);
  console.print("D");
  EXPECT_EQ(cell(console, 0, 1), 'D');
}

TEST(LoadingConsoleGrid, NewlineInTheMiddleOfAText) {
  LoadingConsole console;
  console.setCursor(3, 4);
  console.print("ab\ncd");
  EXPECT_EQ(cell(console, 3, 4), 'a');
  EXPECT_EQ(cell(console, 4, 4), 'b');
  // The newline only moves the cursor; it takes up no cell and leaves the rest of the row as it
  // was.
  EXPECT_EQ(cell(console, 5, 4), 0);
  EXPECT_EQ(cell(console, 0, 5), 'c');
  EXPECT_EQ(cell(console, 1, 5), 'd');
  EXPECT_EQ(console.cursorColumn, 2);
  EXPECT_EQ(console.cursorRow, 5);
}

// Each row gets its own letter in a shifting column, so a scroll by the wrong distance or a row
// copied out of place shows up. The columns stay below 7, so filling row 22 doesn't wrap and
// scroll early.
TEST(LoadingConsoleGrid, NewlineOnTheLastRowScrollsUp) {
  LoadingConsole console;
  for (int r = 0; r < kConsoleRows; ++r) {
    console.setCursor(r % 7, r);
    console.print(std::string(1, static_cast<char>('A' + r)).c_str());
  }
  console.setCursor(9, 22);
  console.print("\n");
  EXPECT_EQ(console.cursorColumn, 0);
  EXPECT_EQ(console.cursorRow, 22);
  for (int r = 0; r < 22; ++r) {
    // Row r now holds what row r + 1 held.
    std::string expected(kConsoleColumns, '.');
    // For r = 6 this expects an H in column 0, which row 7 held before the scroll.
    expected[(r + 1) % 7] = static_cast<char>('A' + r + 1);
    EXPECT_EQ(rowText(console, r), expected) << "row " << r;
  }
  EXPECT_EQ(rowText(console, 22), std::string(kConsoleColumns, '.'));
}

TEST(LoadingConsoleGrid, WrapOnTheLastRowScrollsUp) {
  LoadingConsole console;
  console.setCursor(30, 22);
  console.print("123456789");  // the 9th character lands in column 38
  EXPECT_EQ(console.cursorColumn, 0);
  EXPECT_EQ(console.cursorRow, 22);
  EXPECT_EQ(rowText(console, 21).substr(30), "123456789");
  EXPECT_EQ(rowText(console, 22), std::string(kConsoleColumns, '.'));
  console.print("x");
  EXPECT_EQ(cell(console, 0, 22), 'x');
}

// Column and row are limited independently, including at the int32_t extremes. For (38, 22) the Z
// fills the last cell and scrolls up to row 21, so the check counts Zs over the whole grid instead
// of looking at the cursor's cell.
TEST(LoadingConsoleGrid, CursorOutsideTheGridIsMovedToTheNearestCell) {
  const struct {
    int32_t column, row, expectedColumn, expectedRow;
  } cases[] = {
      {5, 11, 5, 11}, {0, 0, 0, 0}, {38, 22, 38, 22}, {-1, 0, 0, 0},        {0, -1, 0, 0},
      {39, 5, 38, 5}, {5, 23, 5, 22},  {INT32_MIN, INT32_MAX, 0, 22}, {INT32_MAX, INT32_MIN, 38, 0},
  };
  for (const auto& c : cases) {
    LoadingConsole console;
    console.setCursor(c.column, c.row);
    EXPECT_EQ(console.cursorColumn, c.expectedColumn) << c.column << "," << c.row;
    EXPECT_EQ(console.cursorRow, c.expectedRow) << c.column << "," << c.row;
    console.print("Z");  // lands inside the grid (the sanitizer build checks the bounds)
    EXPECT_EQ(std::count(console.grid, console.grid + kConsoleColumns * kConsoleRows, 'Z'), 1);
  }
}

TEST(LoadingConsoleGrid, TwentyEightStepsFillTheBar) {
  LoadingConsole console;
  console.setCursor(5, 11);
  console.print(kEmptyBar);
  // Printing the bar left the cursor at column 33; step() writes at the cursor, so it has to go
  // back to the bar's first cell.
  console.setCursor(5, 11);
  EXPECT_EQ(rowText(console, 11), ".....abbbbbbbbbbbbbbbbbbbbbbbbbbc......");
  std::string filled = ".....";
  for (int k = 1; k <= kLoadingSteps; ++k) {
    console.step();
    filled += k == 1 ? 'd' : k == kLoadingSteps ? 'f' : 'e';
    // After step 3 the row reads "dee" followed by the 25 untouched pieces. At step 28 substr(28)
    // is still valid and gives an empty string.
    std::string expected = filled + std::string(kEmptyBar).substr(k) + "......";
    ASSERT_EQ(rowText(console, 11), expected) << "after step " << k;
  }
  EXPECT_EQ(console.stepCount, kLoadingSteps);
  EXPECT_EQ(console.cursorColumn, 33);
  EXPECT_EQ(console.cursorRow, 11);
}

// Drawing: with the fixture sheet every glyph pixel tells its place in the sheet.
class LoadingConsoleDraw : public ::testing::Test {
 protected:
  // The sheet has to be on disk before the Font is built from the same path.
  void SetUp() override {
    dir = std::make_unique<fixture::ScratchDir>();
    fixture::writeFontSheet("data/font.png");
    font = std::make_unique<Font>("data/font.png", 8, 9, -1, 32, 102);
    screen = Screen::instance();
    console.setFont(font.get());
  }
  // The console was handed a raw pointer to this font, so it must not draw after the reset.
  void TearDown() override {
    font.reset();
    dir.reset();
  }
  void fillScreen(Rgb565 v) { std::fill(screen->pixels, screen->pixels + kScreenPixels, v); }
  // Checks that the screen shows exactly the bar (pieces given as letters,
  // one per 8-pixel cell from x 45 at y 115) on black.
  void expectBarOnBlack(const std::string& pieces) {
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        Rgb565 want = 0;
        if (y >= 115 && y < 124 && x >= 45 && x < 45 + 8 * static_cast<int>(pieces.size())) {
          // The sheet starts at character 32 and has 16 glyphs per row, each 8 x 9. For 'a', 97 -
          // 32 = 65 gives column 1, row 4, so its top left pixel is at (8, 36).
          const int g = pieces[(x - 45) / 8] - 32;
          want = fixture::fontSheetPixel(8 * (g % 16) + (x - 45) % 8, 9 * (g / 16) + (y - 115));
        }
        // A failed ASSERT leaves only this helper, at the first wrong pixel; the calling test
        // carries on.
        ASSERT_EQ(screen->pixels[y * kScreenWidth + x], want) << "pixel (" << x << ", " << y << ")";
      }
  }

  std::unique_ptr<fixture::ScratchDir> dir;
  std::unique_ptr<Font> font;
  Screen* screen = nullptr;
  LoadingConsole console;
};

TEST_F(LoadingConsoleDraw, RenderShowsOnlyTheBarOnBlack) {
  // A colour other than black, so that pixels render(true) failed to clear would be noticed.
  fillScreen(0x1234);
  console.setCursor(5, 11);
  console.print(kEmptyBar);
  console.setCursor(5, 11);
  console.render(true);
  expectBarOnBlack(kEmptyBar);  // spans x 45 to 268 at y 115
}

TEST_F(LoadingConsoleDraw, RenderWithoutClearingKeepsTheScreen) {
  fillScreen(0x1234);
  console.setCursor(0, 0);
  console.print("a");
  console.render(false);
  EXPECT_EQ(screen->pixels[0], 0x1234);  // outside every cell
  EXPECT_EQ(screen->pixels[5 * kScreenWidth + 5], fixture::fontSheetPixel(8 * 1, 9 * 4));  // 'a' is glyph 65
  // This pixel lies inside the cell at column 11, row 9, so it also shows that an empty cell
  // paints nothing.
  EXPECT_EQ(screen->pixels[100 * kScreenWidth + 100], 0x1234);
}

TEST_F(LoadingConsoleDraw, EveryStepClearsAndRedraws) {
  console.setCursor(5, 11);
  console.print(kEmptyBar);
  console.setCursor(5, 11);
  console.render(true);
  std::string pieces = kEmptyBar;
  for (int k = 1; k <= kLoadingSteps; ++k) {
    fillScreen(0x4321);  // whatever was on the screen goes
    console.step();
    pieces[k - 1] = k == 1 ? 'd' : k == kLoadingSteps ? 'f' : 'e';
    // The whole screen is compared only where the kind of piece changes: the first, the second,
    // the last middle one and the right end.
    if (k == 1 || k == 2 || k == 27 || k == 28) expectBarOnBlack(pieces);
  }
  EXPECT_EQ(pieces, "deeeeeeeeeeeeeeeeeeeeeeeeeef");
}

TEST_F(LoadingConsoleDraw, TheLastCellsReachX316AndY233) {
  console.setCursor(38, 22);
  console.print("A");  // wraps and scrolls: the A moves to row 21
  console.setCursor(38, 22);
  // Written straight into the grid, because printing in the last cell would scroll the letter away
  // at once.
  console.grid[22 * kConsoleColumns + 38] = 'A';
  console.render(true);
  const int g = 'A' - 32;
  // Cells start at (5, 5) and are 8 pixels apart across and 10 down. Column 38 therefore begins at
  // x 309 and row 22 at y 225, and the glyph's last pixel is 7 right and 8 down from there.
  EXPECT_EQ(screen->pixels[233 * kScreenWidth + 316], fixture::fontSheetPixel(8 * (g % 16) + 7, 9 * (g / 16) + 8));
  EXPECT_EQ(screen->pixels[223 * kScreenWidth + 316], fixture::fontSheetPixel(8 * (g % 16) + 7, 9 * (g / 16) + 8));
  // One pixel below and one to the right of the last glyph the cleared background must remain.
  EXPECT_EQ(screen->pixels[234 * kScreenWidth + 316], 0);
  EXPECT_EQ(screen->pixels[233 * kScreenWidth + 317], 0);
}

}  // namespace
}  // namespace virl
