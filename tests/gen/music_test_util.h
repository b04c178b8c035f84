// Helpers shared by the soundtrack's tests: reading the written files,
// decoding the OGG with vorbisfile, and energy sums over sample spans.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/data_names.h"
#include "driver/music.h"
#include "sync/pattern_layout.h"

namespace musictest {

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

// The pattern data file as the song clock reads it.
struct PatternData {
  std::vector<uint8_t> bytes;
  uint8_t cell(int pattern, int channel, int row) const { return bytes[20 + pattern * 1280 + channel * 128 + row]; }
  // Cell on a channel counted in song rows (pattern * 128 + row).
  uint8_t at(int channel, int songRow) const { return cell(songRow / 128, channel, songRow % 128); }
};

inline const PatternData& patternData() {
  static const PatternData data{readBytes(std::string(VIRL_DATA_DIR) + "/" + gen::dataFileName(virl::kPatternDataPath))};
  return data;
}

struct Decoded {
  bool opened = false;
  long rate = 0;
  int channels = 0;
  int64_t pcmTotal = 0;  // samples the stream says it holds
  std::vector<float> left, right;
};

inline Decoded decodeOgg(const std::string& path) {
  Decoded d;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return d;
  d.opened = true;
  const vorbis_info* info = ov_info(&file, -1);
  d.rate = info->rate;
  d.channels = info->channels;
  d.pcmTotal = ov_pcm_total(&file, -1);
  float** pcm = nullptr;
  int section = 0;
  long n;
  while ((n = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
    d.left.insert(d.left.end(), pcm[0], pcm[0] + n);
    d.right.insert(d.right.end(), pcm[d.channels > 1 ? 1 : 0], pcm[d.channels > 1 ? 1 : 0] + n);
  }
  ov_clear(&file);
  return d;
}

// The written soundtrack, decoded once per test process.
inline const Decoded& soundtrack() {
  static const Decoded decoded = decodeOgg(std::string(VIRL_DATA_DIR) + "/" + gen::dataFileName(virl::kMusicPath));
  return decoded;
}

// Prefix sums of squared samples, so the energy of any span costs two reads.
// With `difference` the squares are of the first difference (a high-pass
// that weighs noise and crackle over bass and pads).
class EnergyIndex {
 public:
  EnergyIndex(const std::vector<float>& left, const std::vector<float>& right, bool difference)
      : sums_(left.size() + 1, 0.0) {
    float previous = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) {
      const float mono = left[i] + right[i];
      const double v = difference ? mono - previous : mono;
      previous = mono;
      sums_[i + 1] = sums_[i] + v * v;
    }
  }
  // Mean energy per sample over [begin, end).
  double mean(int64_t begin, int64_t end) const {
    return (sums_[end] - sums_[begin]) / static_cast<double>(end - begin);
  }

 private:
  std::vector<double> sums_;
};

}  // namespace musictest
