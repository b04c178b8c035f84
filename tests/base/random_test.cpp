// The generator's contract: 0..32767, the classic sequence from seed 1.
#include <gtest/gtest.h>
#include "base/random.h"

TEST(Random, ClassicSequenceFromSeedOne) {
  virl::demoSrand(1);
  // The first values of the C standard's example generator with seed 1.
  const int expected[] = {16838, 5758, 10113, 17515, 31051};
  for (int v : expected) EXPECT_EQ(virl::demoRand(), v);
}

TEST(Random, StaysInRange) {
  virl::demoSrand(1);
  for (int i = 0; i < 200000; ++i) {
    int v = virl::demoRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, virl::kRandMax);
  }
}
