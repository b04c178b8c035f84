// Look-ahead limiter; see limiter.h for the gain law and its guarantee.
#include "music/limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "music/song.h"

namespace gen {

void limitStereo(std::vector<float>& left, std::vector<float>& right, const LimiterSettings& settings) {
  const size_t n = left.size();
  const size_t look = static_cast<size_t>(settings.lookaheadSamples);
  const size_t window = 2 * look + 1;
  // target[i]: the largest gain that keeps sample i within the ceiling.
  std::vector<float> target(n);
  for (size_t i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
    target[i] = peak > settings.ceiling ? settings.ceiling / peak : 1.0f;
  }
  // ahead[i] = min(target[i .. i + 2 * look]), by a monotonic queue of indices
  // whose targets increase from front to back.
  std::vector<float> ahead(n);
  std::deque<size_t> queue;
  for (size_t i = 0; i < n + window - 1; ++i) {
    if (i < n) {
      while (!queue.empty() && target[queue.back()] >= target[i]) queue.pop_back();
      queue.push_back(i);
    }
    if (i + 1 >= window) {
      const size_t first = i + 1 - window;
      while (!queue.empty() && queue.front() < first) queue.pop_front();
      ahead[first] = queue.empty() ? 1.0f : target[queue.front()];
    }
  }
  // Slow recovery, never above the look-ahead minimum.
  const float recover = 1.0f - std::exp(-1.0f / (settings.releaseSeconds * kSampleRate));
  float held = 1.0f;
  for (size_t i = 0; i < n; ++i) {
    held = std::min(ahead[i], held + (1.0f - held) * recover);
    ahead[i] = held;
  }
  // Average over the trailing look-ahead span; every averaged value is at most
  // target[i], so the gain is too. The running sum is kept in double so it
  // does not drift over four million samples.
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    sum += ahead[i];
    size_t count = i + 1;
    if (i >= look + 1) {
      sum -= ahead[i - look - 1];
      count = look + 1;
    }
    const float gain = std::min(static_cast<float>(sum / static_cast<double>(count)), target[i]);
    // The clamp only catches the last bit of rounding in x * (ceiling / |x|).
    left[i] = std::clamp(left[i] * gain, -settings.ceiling, settings.ceiling);
    right[i] = std::clamp(right[i] * gain, -settings.ceiling, settings.ceiling);
  }
}

}  // namespace gen
