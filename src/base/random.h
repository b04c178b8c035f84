// The production's random numbers: the classic C library contract, values
// 0..32767 from one unseeded sequence that is the same on every run.
// This is the linear congruential generator of the C standard's example
// (seed 1); glibc's rand returns 31-bit values, so it cannot serve.
#pragma once
#include <cstdint>

namespace virl {

constexpr int kRandMax = 32767;

// The generator's state, modulo 2^32 (unsigned arithmetic wraps, no overflow).
// Kept here, not in random.cpp, so that demoRand inlines into the drawing
// loops that call it per pixel or per particle.
inline uint32_t demoRandSeed = 1;

// Next value of the sequence, 0..32767: the state's bits 16..30.
inline int demoRand() {
  demoRandSeed = demoRandSeed * 1103515245u + 12345u;
  return static_cast<int>((demoRandSeed / 65536u) % 32768u);
}

// Restarts the sequence from a seed (1 is the start of every run). The program
// never seeds within a run; a new run in the same process (tests, the offline
// renderer, the browser's "play again") restarts the sequence from 1.
void demoSrand(uint32_t seed);
// The generator's whole state: demoSrand(demoRandState()) later continues the
// sequence from this point. Saved points of the timeline keep it, and tests
// read it to tell how many numbers have been drawn.
uint32_t demoRandState();

}  // namespace virl
