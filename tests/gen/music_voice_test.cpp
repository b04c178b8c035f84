// Each instrument rendered alone: numbers only, never clipped, and no click
// where a note starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "music/mixer.h"
#include "music/song.h"
#include "music/voices.h"

namespace {

// Click measure of one note rendered alone after a silent sample: the largest
// sample-to-sample change over its first three samples, divided by its largest
// change over the next 4093 samples (185 ms). A click is a step: the note
// jumps at once further than the sound itself ever moves from one sample to
// the next; a 200 Hz sine started at its peak jumps by 1 where it later moves
// by at most 2*pi*200/22050 = 0.057, a ratio of 17.5. A note that rises from
// silence through an attack moves less at its start than later on. The limit
// of 0.5 keeps a clear margin on both sides: the instruments stay below 0.35.
constexpr int kProbeSamples = 4096;
constexpr double kClickLimit = 0.5;

double onsetStepRatio(const std::vector<float>& left, const std::vector<float>& right) {
  double first = 0.0, later = 0.0;
  for (const std::vector<float>* side : {&left, &right}) {
    const std::vector<float>& x = *side;
    for (int n = 1; n < 4; ++n) first = std::max(first, static_cast<double>(std::fabs(x[n] - x[n - 1])));
    for (int n = 4; n < kProbeSamples; ++n) later = std::max(later, static_cast<double>(std::fabs(x[n] - x[n - 1])));
  }
  return later > 0.0 ? first / later : 0.0;
}

TEST(MusicClickMeasure, FlagsAToneThatStartsWithAStep) {
  std::vector<float> left(kProbeSamples, 0.0f), right(kProbeSamples, 0.0f);
  for (int n = 1; n < kProbeSamples; ++n) {
    left[n] = right[n] = 0.3f * std::cos(2.0f * 3.14159265f * 200.0f * static_cast<float>(n - 1) / 22050.0f);
  }
  EXPECT_GT(onsetStepRatio(left, right), 10.0);
}

class MusicInstrument : public ::testing::TestWithParam<int> {};

TEST_P(MusicInstrument, AloneItIsFiniteAndNeverClips) {
  const gen::Song song = gen::composeSong();
  gen::Stereo out;
  gen::renderChannel(song, GetParam(), out);
  ASSERT_EQ(out.left.size(), static_cast<size_t>(gen::kTrackSamples));
  float peak = 0.0f;
  bool finite = true;
  for (size_t i = 0; i < out.left.size(); ++i) {
    finite = finite && std::isfinite(out.left[i]) && std::isfinite(out.right[i]);
    peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
  }
  EXPECT_TRUE(finite);
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, 0.01f) << "the channel is silent";
}

TEST_P(MusicInstrument, EveryNoteStartsWithoutAStep) {
  const gen::Song song = gen::composeSong();
  const int channel = GetParam();
  const std::vector<gen::NoteEvent> events = gen::channelEvents(song, channel);
  ASSERT_FALSE(events.empty());
  for (gen::NoteEvent e : events) {
    const int64_t songSample = e.start;
    std::vector<float> left(kProbeSamples, 0.0f), right(kProbeSamples, 0.0f);
    e.start = 1;  // one silent sample before the note
    gen::renderNote(channel, e, gen::VoiceOut{left.data(), right.data(), kProbeSamples});
    EXPECT_LT(onsetStepRatio(left, right), kClickLimit) << "note " << e.note << " at sample " << songSample;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryChannel, MusicInstrument, ::testing::Range(0, gen::kChannels));

}  // namespace
