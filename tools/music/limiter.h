// The master limiter: look-ahead peak limiting with a smooth gain, so the mix
// never exceeds the ceiling and never clips hard. For each sample the target
// gain is ceiling / peak (at most 1); the gain follows the lowest target of
// the coming look-ahead window, recovers slowly, and is averaged over the
// look-ahead so it glides down before a peak instead of jumping at it. The
// average only includes values at or below the target at the peak itself, so
// |output| <= ceiling holds exactly.
#pragma once
#include <vector>

namespace gen {

struct LimiterSettings {
  // Full scale is 1.0. The Vorbis encoding lets peaks overshoot by up to
  // about 2 dB, so the ceiling sits 3 dB down to keep the decoded track unclipped.
  float ceiling = 0.7f;
  int lookaheadSamples = 64;    // 2.9 ms
  float releaseSeconds = 0.12f; // time constant of the gain's recovery
};

// Limits left/right in place (equal lengths).
void limitStereo(std::vector<float>& left, std::vector<float>& right, const LimiterSettings& settings);

}  // namespace gen
