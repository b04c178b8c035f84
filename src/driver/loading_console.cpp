// Loading console: grid writes with wrap and scroll, and redraws through the font.
#include "driver/loading_console.h"

#include <cstring>

#include "gfx/font.h"
#include "gfx/screen.h"

namespace virl {
namespace {
LoadingConsole* consoleInstance = nullptr;
}

LoadingConsole* LoadingConsole::instance() {
  if (!consoleInstance) consoleInstance = new LoadingConsole();
  return consoleInstance;
}

void LoadingConsole::destroyInstance() {
  delete consoleInstance;
  // Cleared so that a later instance() builds a new console instead of returning the deleted one.
  consoleInstance = nullptr;
}

void LoadingConsole::newline() {
  if (cursorRow + 1 > kConsoleRows - 1) {
    // Rows 1 to 22 move onto rows 0 to 21; the ranges overlap, so this must be memmove. The freed
    // last row is then zeroed.
    std::memmove(grid, grid + kConsoleColumns, kConsoleColumns * (kConsoleRows - 1));
    std::memset(grid + kConsoleColumns * (kConsoleRows - 1), 0, kConsoleColumns);
    cursorRow = kConsoleRows - 1;
  } else {
    ++cursorRow;
  }
  cursorColumn = 0;
}

void LoadingConsole::putChar(char ch) {
  if (ch == '\n') {
    newline();
  } else {
    grid[cursorRow * kConsoleColumns + cursorColumn] = ch;
    ++cursorColumn;
  }
  // Wrapping right after column 38 is written keeps the cursor inside the grid for the next write.
  // A newline character following a full row therefore leaves an empty row.
  if (cursorColumn > kConsoleColumns - 1) newline();
}

void LoadingConsole::print(const char* text) {
  for (const char* p = text; *p; ++p) putChar(*p);
}

void LoadingConsole::drawGrid() const {
  if (!font) return;
  char cell[2] = {0, 0};
  for (int r = 0; r < kConsoleRows; ++r) {
    for (int c = 0; c < kConsoleColumns; ++c) {
      cell[0] = grid[r * kConsoleColumns + c];  // 0 makes an empty string
      font->drawText(5 + 8 * c, 5 + 10 * r, cell);
    }
  }
}

void LoadingConsole::render(bool clear) {
  Screen* screen = Screen::instance();
  if (clear) std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
  drawGrid();
  screen->present();
}

void LoadingConsole::step() {
  // The piece lands wherever the last one left the cursor, so nothing may print or move it between
  // steps. From column 5, the 28 pieces end at column 32, short of the wrap.
  const char* piece = stepCount == 0 ? "d" : stepCount == kLoadingSteps - 1 ? "f" : "e";
  print(piece);
  ++stepCount;
  Screen* screen = Screen::instance();
  std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
  drawGrid();
  screen->present();
  // Runs after the count is raised and the picture presented: the first call sees stepCount 1.
  if (afterStep) afterStep();
}

}  // namespace virl
