// LoadingConsole: a 39 x 23 text grid shown while the program loads. Cell
// (c, r) is drawn at x = 5 + 8c, y = 5 + 10r. Each step() writes the next
// filled piece of the loading bar ("d" first, "f" on the last, "e" otherwise),
// then clears the screen, draws the grid and presents it.
#pragma once
#include <cstdint>

namespace virl {

class Font;

constexpr int kConsoleColumns = 39;
constexpr int kConsoleRows = 23;
// Steps of the loading bar, one cell each: the bar is full after the last.
constexpr int32_t kLoadingSteps = 28;

class LoadingConsole {
 public:
  static LoadingConsole* instance();
  static void destroyInstance();

  void setFont(const Font* f) { font = f; }
  // Places the cursor; a position outside the grid is moved to the nearest
  // cell, so every later write stays inside it.
  void setCursor(int32_t column, int32_t rowIndex) {
    cursorColumn = column < 0 ? 0 : column > kConsoleColumns - 1 ? kConsoleColumns - 1 : column;
    cursorRow = rowIndex < 0 ? 0 : rowIndex > kConsoleRows - 1 ? kConsoleRows - 1 : rowIndex;
  }
  // Writes text at the cursor; newline and column 38 wrap to the next row,
  // the last row scrolls the grid up.
  void print(const char* text);
  // Redraws the grid (after clearing the screen when clear is set) and presents.
  void render(bool clear);
  // Writes the next bar piece, counts the step, clears, redraws and presents.
  void step();

  char grid[kConsoleColumns * kConsoleRows] = {};  // row-major, 0 = empty cell
  const Font* font = nullptr;
  int32_t cursorColumn = 0;
  int32_t cursorRow = 0;
  int32_t stepCount = 0;
  // Called at the end of every step when set; tests follow the start-up
  // sequence through it.
  void (*afterStep)() = nullptr;

 private:
  void newline();
  void putChar(char ch);
  void drawGrid() const;
};

}  // namespace virl
