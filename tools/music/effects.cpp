// Reverb and echo; see effects.h.
#include "music/effects.h"

#include <array>
#include <cstddef>

#include "music/dsp.h"
#include "music/song.h"

namespace gen {
namespace {

// Feedback comb with a one-pole low-pass in the loop (high frequencies die first).
class Comb {
 public:
  explicit Comb(size_t samples) : buffer_(samples, 0.0f) {}
  float run(float x, float feedback, float damping) {
    // Reading the slot before overwriting it gives a delay of exactly the buffer's length; line
    // lengths must be nonzero.
    const float y = buffer_[at_];
    // The two weights sum to 1, so this low-pass never lifts the loop gain above `feedback`, and
    // the tail decays while that is below 1.
    store_ = y * (1.0f - damping) + store_ * damping;
    buffer_[at_] = x + store_ * feedback;
    if (++at_ == buffer_.size()) at_ = 0;
    return y;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
  float store_ = 0.0f;
};

// Schroeder all-pass with gain 0.5: smears the echoes without colouring them.
class AllPass {
 public:
  explicit AllPass(size_t samples) : buffer_(samples, 0.0f) {}
  float run(float x) {
    const float delayed = buffer_[at_];
    buffer_[at_] = x + delayed * 0.5f;
    if (++at_ == buffer_.size()) at_ = 0;
    // A single 1 comes out as -1 at once, then 1 after one buffer length, 0.5 after two, and so
    // on, halving.
    return delayed - x;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
};

// Unequal lengths, about 25 to 34 ms, keep the combs' repeats from falling together into one
// audible pitch.
constexpr std::array<size_t, 6> kCombSamples = {557, 593, 641, 677, 709, 743};
constexpr std::array<size_t, 3> kAllPassSamples = {277, 219, 173};
constexpr size_t kStereoSpread = 12;  // the right side's lines are this much longer
constexpr float kRoomFeedback = 0.83f;
constexpr float kDamping = 0.4f;
// At low frequencies each comb builds up to 1 / (1 - 0.83), about 5.9 times its input, and six are
// summed, so the input is scaled down first.
constexpr float kReverbInput = 0.04f;

constexpr size_t kEchoSamples = 5504;  // 6 rows = 5503.68 samples, rounded
constexpr float kEchoFeedback = 0.42f;

}  // namespace

// The tail stops at the end of `send`, so the buffers must already include room for it to ring
// out.
void addReverb(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right) {
  std::vector<Comb> combsLeft, combsRight;
  std::vector<AllPass> passLeft, passRight;
  for (size_t n : kCombSamples) {
    combsLeft.emplace_back(n);
    combsRight.emplace_back(n + kStereoSpread);
  }
  for (size_t n : kAllPassSamples) {
    passLeft.emplace_back(n);
    passRight.emplace_back(n + kStereoSpread);
  }
  // Cutting lows before the combs keeps bass from piling up in their feedback.
  OnePole lowCut;
  lowCut.setCutoff(250.0f);
  for (size_t i = 0; i < send.size(); ++i) {
    const float x = lowCut.highPass(send[i]) * kReverbInput;
    float l = 0.0f, r = 0.0f;
    for (size_t k = 0; k < kCombSamples.size(); ++k) {
      l += combsLeft[k].run(x, kRoomFeedback, kDamping);
      r += combsRight[k].run(x, kRoomFeedback, kDamping);
    }
    for (size_t k = 0; k < kAllPassSamples.size(); ++k) {
      l = passLeft[k].run(l);
      r = passRight[k].run(r);
    }
    left[i] += l;
    right[i] += r;
  }
}

// Must run before addReverb reads the same `reverbSend`, or the echoes miss the reverb.
void addEcho(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right,
             std::vector<float>& reverbSend) {
  std::vector<float> lineLeft(kEchoSamples, 0.0f), lineRight(kEchoSamples, 0.0f);
  OnePole darkLeft, darkRight;
  darkLeft.setCutoff(2800.0f);
  darkRight.setCutoff(2800.0f);
  size_t at = 0;
  for (size_t i = 0; i < send.size(); ++i) {
    // Each echo crosses to the other side and loses some brightness on the way.
    const float l = lineLeft[at];
    const float r = lineRight[at];
    // Input enters only the left line: an impulse returns left at full level, then right at about
    // 0.42, then left at about 0.18, before the darkening.
    lineLeft[at] = send[i] + kEchoFeedback * darkRight.lowPass(r);
    lineRight[at] = kEchoFeedback * darkLeft.lowPass(l);
    if (++at == kEchoSamples) at = 0;
    left[i] += l;
    right[i] += r;
    reverbSend[i] += 0.3f * (l + r);
  }
}

}  // namespace gen
