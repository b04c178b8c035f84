// Finds when the program's sound was heard against when its frames were
// presented, from one measured run:
//   av_analyze TRACK.ogg RECORD.raw RECORD.times FRAMES HIT_MS...
// RECORD.raw/.times come from av_device (pipe sinks played at 44100 Hz): what
// was heard, 44100 Hz stereo, and per chunk a CLOCK_MONOTONIC time and a
// signed latency that puts its newest sample at its heard time (time -
// latency; 0 for av_device, whose times are heard times); FRAMES holds
// "PRESENT_MONO_US SONG_MS" per presented frame. For every hit (a song time
// in ms; 0 is the track's first sample) a 500 ms excerpt of the decoded track
// is found in the recording by cross-correlation, near where the track's
// first sound and the previous hit put it, which gives the monotonic time at
// which that song time was heard. Every frame whose song time lies within
// 0.5 s after the hit then gives "sound after frame presented": the time its
// song time was heard (the hit's time plus the song time between them) less
// the time the frame was presented; a window in which the sound jumped (the
// next hit, 0.5 s on, heard more than 20 ms away from where it should be) is
// not measured. Prints one line per hit, then
//   SILENCE longest_ms to_end
// (the longest run of silence after the sound began, and 1 when it lasts to
// the end of the recording: a sound that never came back), and
//   RESULT median_ms worst_ms first_ms drift_ms halts longest_gap_ms off_grid frames
// (median over all measured frames, the one farthest from 0, the value at
// the first hit, and the last hit's median less the first's; then, over all
// frames after the first: the gaps over 45 ms between presentations, the
// longest gap, the frames whose song time lies more than 5 ms from the 33 ms
// grid, and the number of frames).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 22050;       // the track's rate; the recording is brought to it
constexpr int kExcerpt = 11025;    // 500 ms: long enough not to match a repeated beat
constexpr int kSearch = 2205 * 3;  // +-300 ms around the expected place
constexpr int kFirstSearch = 22050 * 2;  // +-2 s until a hit is found: the first loud samples may not match
constexpr double kLeastCorrelation = 0.8;
constexpr long kWindowMs = 500;   // the frames measured against a hit: song times within this after it
constexpr double kJumpMs = 20;     // the sound moved by more than this between two hits a window apart
constexpr double kHaltMs = 45;     // a gap between presented frames this long is a visible halt
constexpr int64_t kGridMs = 33;    // the frame grid: frame k has song time 33k
constexpr int64_t kOffGridMs = 5;  // a frame this far from its grid point is off the grid

struct Chunk {
  int64_t frames;  // recorded frames (44100 Hz) read so far
  int64_t monoUs;
  int64_t latencyUs;
};
struct Frame {
  int64_t presentUs;
  int64_t songMs;
};

std::vector<float> decodeTrack(const char* path) {
  OggVorbis_File file;
  std::vector<float> mono;
  if (ov_fopen(path, &file) != 0) return mono;
  char buffer[8192];
  int section = 0;
  long got;
  while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const int16_t* s = reinterpret_cast<const int16_t*>(buffer);
    for (long i = 0; i + 1 < got / 2; i += 2) mono.push_back(float(s[i]) + float(s[i + 1]));
  }
  ov_clear(&file);
  return mono;
}

// The recording at 22050 Hz, mono: pairs of 44100 Hz frames summed.
std::vector<float> readRecording(const char* path) {
  std::vector<float> mono;
  FILE* f = std::fopen(path, "rb");
  if (!f) return mono;
  int16_t s[4];
  while (std::fread(s, sizeof s, 1, f) == 1) mono.push_back((float(s[0]) + s[1] + s[2] + s[3]) / 2);
  std::fclose(f);
  return mono;
}

// Monotonic µs at which recorded frame `index` (22050 Hz) was heard: every
// chunk read within 0.5 s of it says when its newest sample is heard (read
// time less the signed latency then), which puts the frame at that time less
// the recorded duration between them; the median of those is taken (a chunk
// read late, a jump of the latency). Only nearby chunks count: a suspended
// sink leaves a gap in time, not in the samples.
double heardAtUs(const std::vector<Chunk>& chunks, double index) {
  const double frames44 = index * 2;
  std::vector<double> estimates;
  for (const Chunk& c : chunks)
    if (std::fabs(double(c.frames) - frames44) < 22050)
      estimates.push_back(double(c.monoUs - c.latencyUs) - (double(c.frames) - frames44) * 1e6 / 44100);
  if (estimates.empty()) return NAN;
  std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
  return estimates[estimates.size() / 2];
}

// The recording index where track[start, start + kExcerpt) lies, searched
// within `search` of `expected`; quality is the normalised correlation at the peak.
double findExcerpt(const std::vector<float>& track, const std::vector<float>& rec, size_t start, double expected,
                   long search, double& quality) {
  double best = -1, bestAt = -1;
  double trackEnergy = 0;
  for (int i = 0; i < kExcerpt; ++i) trackEnergy += double(track[start + i]) * track[start + i];
  const long from = std::max(0L, long(expected) - search);
  const long to = std::min(long(rec.size()) - kExcerpt, long(expected) + search);
  for (long lag = from; lag <= to; ++lag) {
    double dot = 0, energy = 0;
    for (int i = 0; i < kExcerpt; ++i) {
      dot += double(track[start + i]) * rec[lag + i];
      energy += double(rec[lag + i]) * rec[lag + i];
    }
    const double c = energy > 0 ? dot / std::sqrt(energy * trackEnergy) : 0;
    if (c > best) {
      best = c;
      bestAt = double(lag);
    }
  }
  quality = best;
  return bestAt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: av_analyze TRACK.ogg RECORD.raw RECORD.times FRAMES HIT_MS...\n");
    return 2;
  }
  const std::vector<float> track = decodeTrack(argv[1]);
  const std::vector<float> rec = readRecording(argv[2]);
  std::vector<Chunk> chunks;
  if (FILE* f = std::fopen(argv[3], "r")) {
    Chunk c;
    while (std::fscanf(f, "%ld %ld %ld", &c.frames, &c.monoUs, &c.latencyUs) == 3) chunks.push_back(c);
    std::fclose(f);
  }
  std::vector<Frame> frames;
  if (FILE* f = std::fopen(argv[4], "r")) {
    Frame fr;
    while (std::fscanf(f, "%ld %ld", &fr.presentUs, &fr.songMs) == 2) frames.push_back(fr);
    std::fclose(f);
  }
  if (track.empty() || rec.empty() || chunks.empty() || frames.empty()) {
    std::fprintf(stderr, "av_analyze: missing input (track %zu, recording %zu, chunks %zu, frames %zu)\n",
                 track.size(), rec.size(), chunks.size(), frames.size());
    return 1;
  }
  // Where the track's first sound lies in the recording, from the first loud sample of each.
  auto firstLoud = [](const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      if (std::fabs(v[i]) > 600) return double(i);
    return -1.0;
  };
  const double trackLoud = firstLoud(track), recLoud = firstLoud(rec);
  if (trackLoud < 0 || recLoud < 0) {
    std::fprintf(stderr, "av_analyze: no sound in the recording\n");
    return 1;
  }
  double offset = recLoud - trackLoud;  // recording index of track sample 0, refined hit by hit
  std::vector<double> all, firstHit, lastHit;
  struct Hit {
    long ms;
    double heardUs, quality;
  };
  std::vector<Hit> hits;
  for (int a = 5; a < argc; ++a) {
    const long hitMs = std::atol(argv[a]);
    const size_t start = size_t(hitMs) * kRate / 1000;
    if (start + kExcerpt > track.size()) break;
    double quality = 0;
    // Until one hit is found the first loud samples are all that places the
    // sound (a start that broke up can mislead them), so the search is wider.
    const double at =
        findExcerpt(track, rec, start, offset + double(start), hits.empty() ? kFirstSearch : kSearch, quality);
    if (at < 0) break;
    if (quality < kLeastCorrelation) {  // a gap in the sound (an underrun) or silence: not a place to measure
      std::printf("hit %6ld ms: correlation %.3f, skipped\n", hitMs, quality);
      continue;
    }
    offset = at - double(start);
    hits.push_back({hitMs, heardAtUs(chunks, at), quality});
  }
  for (size_t h = 0; h < hits.size(); ++h) {
    const Hit& hit = hits[h];
    // A frame's heard time is the hit's, carried on by song time; where the
    // next hit, within the window, was heard elsewhere than that says, the
    // sound jumped inside the window (a device change) and its frames cannot
    // be placed (the halts show what the picture did).
    if (h + 1 < hits.size() && hits[h + 1].ms - hit.ms <= kWindowMs) {
      const double jumpMs = (hits[h + 1].heardUs - hit.heardUs) / 1000 - double(hits[h + 1].ms - hit.ms);
      if (std::fabs(jumpMs) > kJumpMs) {
        std::printf("hit %6ld ms: correlation %.3f, the sound moved by %.1f ms before the next hit: not measured\n",
                    hit.ms, hit.quality, jumpMs);
        continue;
      }
    }
    std::vector<double> values;
    for (const Frame& fr : frames) {
      if (fr.songMs < hit.ms || fr.songMs > hit.ms + kWindowMs) continue;
      values.push_back((hit.heardUs + double(fr.songMs - hit.ms) * 1000 - double(fr.presentUs)) / 1000);
    }
    if (values.empty() || std::isnan(hit.heardUs)) {
      std::printf("hit %ld ms: no frames or no time (quality %.3f)\n", hit.ms, hit.quality);
      continue;
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::printf("hit %6ld ms: correlation %.3f, %zu frames, sound after frame median %.1f ms (%.1f .. %.1f)\n", hit.ms,
                hit.quality, values.size(), sorted[sorted.size() / 2], sorted.front(), sorted.back());
    all.insert(all.end(), values.begin(), values.end());
    if (firstHit.empty()) firstHit = sorted;
    lastHit = sorted;
  }
  if (all.empty()) {
    std::fprintf(stderr, "av_analyze: no hit found\n");
    return 1;
  }
  // The picture's own pace: halts and frames off the song grid.
  int halts = 0, offGrid = 0;
  double longestGapMs = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    const double gapMs = double(frames[i].presentUs - frames[i - 1].presentUs) / 1000;
    longestGapMs = std::max(longestGapMs, gapMs);
    if (gapMs > kHaltMs) ++halts;
    const int64_t fromGrid = frames[i].songMs % kGridMs;
    if (std::min(fromGrid, kGridMs - fromGrid) > kOffGridMs) ++offGrid;
  }
  // The longest silence after the sound began (a device plays exact zeros
  // when nothing comes), and whether it lasts to the end of the recording.
  size_t longestSilence = 0, silenceRun = 0;
  for (size_t i = size_t(recLoud); i < rec.size(); ++i) {
    silenceRun = rec[i] == 0 ? silenceRun + 1 : 0;
    longestSilence = std::max(longestSilence, silenceRun);
  }
  std::printf("SILENCE %.1f %d\n", double(longestSilence) * 1000 / kRate, silenceRun == longestSilence && silenceRun > 0);
  std::sort(all.begin(), all.end());
  const double worst = std::fabs(all.front()) > std::fabs(all.back()) ? all.front() : all.back();
  std::printf("RESULT %.1f %.1f %.1f %.1f %d %.1f %d %zu\n", all[all.size() / 2], worst, firstHit[firstHit.size() / 2],
              lastHit[lastHit.size() / 2] - firstHit[firstHit.size() / 2], halts, longestGapMs, offGrid, frames.size());
  return 0;
}
