// Sine and cosine tables: 65536 Fixed (16.16) entries each, one per Angle.
// Index i stands for the angle -pi + i*2pi/65536, so sinTable[i] = -sin(2pi i/65536)
// and cosTable[i] = -cos(2pi i/65536). Readers index them with 16-bit angles.
#pragma once
#include <cstdint>

namespace virl {

constexpr int kTableSize = 65536;
constexpr int kTableMask = kTableSize - 1;

extern int32_t sinTable[kTableSize];
extern int32_t cosTable[kTableSize];

// Builds both tables. onStep is called 17 times: after entries 0, 4096, ...,
// 61440 of the sine table (16) and once after the cosine table. May be null.
void buildTables(void (*onStep)());

}  // namespace virl
