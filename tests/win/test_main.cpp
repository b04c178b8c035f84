// Test entry point of the Windows build: no display or sound is needed
// (every Screen the tests make is hidden, as on SDL's dummy video driver,
// and no test opens the sound device).
// Death tests start the program again ("threadsafe"), the only style
// Windows has.
#include <gtest/gtest.h>

#include "win/win_window.h"

int main(int argc, char** argv) {
  virl::win::useNoWindow();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  return RUN_ALL_TESTS();
}
