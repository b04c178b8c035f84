// Sine and cosine tables: the telling entries, the quarter-turn relation, the
// wrap from 65535 to 0, and the 17 loading steps taken while building them.
#include <gtest/gtest.h>

#include "driver/tables.h"

namespace virl {
namespace {

int stepsTaken = 0;
void countStep() { ++stepsTaken; }

class Tables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stepsTaken = 0;
    buildTables(countStep);
  }
};

struct Telling {
  int index;
  int32_t sine;
  int32_t cosine;
};

TEST_F(Tables, TellingValues) {
  const Telling cases[] = {
      {0, 0, -65536},      {1, -6, -65535},         {8192, -46340, -46340}, {16384, -65536, 0},
      {32768, 0, 65536},   {49152, 65536, 0},       {65535, 6, -65535},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sinTable[c.index], c.sine) << "sinTable[" << c.index << "]";
    EXPECT_EQ(cosTable[c.index], c.cosine) << "cosTable[" << c.index << "]";
  }
}

TEST_F(Tables, CosineIsSineAQuarterTurnAhead) {
  for (int i = 0; i < 49152; ++i) ASSERT_EQ(cosTable[i], sinTable[i + 16384]) << i;
  for (int i = 49152; i < kTableSize; ++i) ASSERT_EQ(cosTable[i], sinTable[i - 49152]) << i;
}

TEST_F(Tables, MagnitudeNeverExceedsOne) {
  int peaks = 0;
  for (int i = 0; i < kTableSize; ++i) {
    ASSERT_LE(sinTable[i], 65536);
    ASSERT_GE(sinTable[i], -65536);
    if (sinTable[i] == 65536 || sinTable[i] == -65536) ++peaks;
  }
  EXPECT_EQ(peaks, 2);  // only at 16384 and 49152
}

TEST_F(Tables, SeventeenLoadingSteps) {
  // 16 during the sine table, one after the cosine table.
  EXPECT_EQ(stepsTaken, 17);
}

TEST(TablesBuild, StepsFallAfterEvery4096thSineEntry) {
  // Each step sees the sine entries written so far: the first right after
  // entry 0, the sixteenth after entry 61440, the last after the cosines.
  static int filledAtStep[17];
  static int step;
  step = 0;
  for (int i = 0; i < kTableSize; ++i) sinTable[i] = cosTable[i] = INT32_MIN;
  buildTables([] {
    int filled = 0;
    while (filled < kTableSize && sinTable[filled] != INT32_MIN) ++filled;
    int cosFilled = 0;
    while (cosFilled < kTableSize && cosTable[cosFilled] != INT32_MIN) ++cosFilled;
    if (step < 17) filledAtStep[step] = filled + cosFilled;
    ++step;
  });
  ASSERT_EQ(step, 17);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(filledAtStep[k], k * 4096 + 1) << "step " << k + 1;
  EXPECT_EQ(filledAtStep[16], 2 * kTableSize);
}

}  // namespace
}  // namespace virl
