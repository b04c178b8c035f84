// The browser build's streaming Ogg Vorbis decoder against decoding the whole
// soundtrack at once with the same library: fed in pieces of any size and
// read in chunks of any size, it gives the same samples, all of them and no
// more. Started again in the middle of the file (a seek to a part that has
// not arrived), its samples are the whole decoding's at the frames it says.
// A file cut short gives the samples before the cut; bytes that are no Ogg
// Vorbis stream, or headers cut short, fail it without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_INTEGER_CONVERSION 1
#include <stb_vorbis.h>

#include "web/vorbis_stream.h"

namespace virl {
namespace {

std::vector<uint8_t> soundtrack() {
  std::ifstream in(std::string(VIRL_DATA_DIR) + "/tirrowave.ogg", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole file decoded at once, interleaved.
std::vector<float> decodedWhole(const std::vector<uint8_t>& file, int& channels, int* rate = nullptr) {
  int error = 0;
  stb_vorbis* whole = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
  std::vector<float> samples;
  if (!whole) return samples;
  channels = stb_vorbis_get_info(whole).channels;
  if (rate) *rate = static_cast<int>(stb_vorbis_get_info(whole).sample_rate);
  std::vector<float> chunk(4096 * static_cast<size_t>(channels));
  for (;;) {
    const int got = stb_vorbis_get_samples_float_interleaved(whole, channels, chunk.data(), 4096 * channels);
    if (got <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * channels);
  }
  stb_vorbis_close(whole);
  return samples;
}

// The file's Ogg pages: where each starts and its granule position.
struct Page {
  int64_t start, granule;
};
std::vector<Page> pagesOf(const std::vector<uint8_t>& file) {
  std::vector<Page> pages;
  size_t at = 0;
  while (at + 27 <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0) {
    int64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule * 256 + file[at + 6 + static_cast<size_t>(i)];
    const size_t segments = file[at + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i) length += file[at + 27 + i];
    pages.push_back({static_cast<int64_t>(at), granule});
    at += length;
  }
  return pages;
}

struct Streamed {
  std::vector<float> samples;  // interleaved
  int32_t last = 0;            // what read() said at the end
  int32_t channels = 0, rate = 0;
};

// Feeds the first `length` bytes of file in pieces of `piece` bytes, reading
// chunks of `chunk` frames after each piece until it needs more; then ends
// the input and reads what is left.
Streamed decodedStreaming(const std::vector<uint8_t>& file, size_t length, int32_t piece, int32_t chunk) {
  VorbisStream stream;
  Streamed out;
  std::vector<float> planes(static_cast<size_t>(chunk) * 8);
  auto drain = [&]() {
    for (;;) {
      const int32_t got = stream.read(planes.data(), chunk);
      out.last = got;
      if (got <= 0) return;
      for (int32_t f = 0; f < got; ++f)
        for (int32_t c = 0; c < stream.channels(); ++c)
          out.samples.push_back(planes[static_cast<size_t>(c) * static_cast<size_t>(chunk) + static_cast<size_t>(f)]);
    }
  };
  for (size_t at = 0; at < length; at += static_cast<size_t>(piece)) {
    const int32_t n = static_cast<int32_t>(std::min(static_cast<size_t>(piece), length - at));
    uint8_t* room = stream.reserve(n);
    EXPECT_NE(room, nullptr);
    if (!room) return out;
    std::memcpy(room, file.data() + at, static_cast<size_t>(n));
    stream.commit(n);
    drain();
    if (out.last == VorbisStream::kFailed) break;
  }
  stream.endInput();
  drain();
  out.channels = stream.channels();
  out.rate = stream.rate();
  return out;
}

TEST(WebVorbisStream, GivesTheWholeDecodingsSamplesWhateverThePieces) {
  const std::vector<uint8_t> file = soundtrack();
  ASSERT_FALSE(file.empty());
  int channels = 0, rate = 0;
  const std::vector<float> whole = decodedWhole(file, channels, &rate);
  ASSERT_FALSE(whole.empty());
  struct Case {
    int32_t piece, chunk;
  };
  // The whole file at once; network-sized pieces; pieces smaller than a page
  // header; chunks smaller than a decoded frame (its rest is kept for the next read).
  const Case cases[] = {{static_cast<int32_t>(file.size()), 4096}, {16384, 4096}, {1460, 4096}, {23, 4096},
                        {4096, 100}, {4096, 1}};
  for (const Case& c : cases) {
    const Streamed streamed = decodedStreaming(file, file.size(), c.piece, c.chunk);
    EXPECT_EQ(streamed.last, VorbisStream::kEnded) << c.piece << "/" << c.chunk;
    EXPECT_EQ(streamed.channels, channels);
    EXPECT_EQ(streamed.rate, rate);
    ASSERT_EQ(streamed.samples.size(), whole.size()) << c.piece << "/" << c.chunk;
    EXPECT_TRUE(streamed.samples == whole) << c.piece << "/" << c.chunk;
  }
}

TEST(WebVorbisStream, AFileCutShortGivesWhatCameBeforeTheCut) {
  const std::vector<uint8_t> file = soundtrack();
  int channels = 0;
  const std::vector<float> whole = decodedWhole(file, channels);
  ASSERT_FALSE(whole.empty());
  const Streamed cut = decodedStreaming(file, file.size() / 3, 4096, 4096);
  EXPECT_EQ(cut.last, VorbisStream::kEnded);
  ASSERT_GT(cut.samples.size(), whole.size() / 4);
  ASSERT_LT(cut.samples.size(), whole.size() / 2);
  EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.begin()));
}

TEST(WebVorbisStream, RefusesWhatIsNoStreamWithoutACrash) {
  const std::vector<uint8_t> file = soundtrack();
  ASSERT_GT(file.size(), 100000u);
  std::vector<uint8_t> damaged = file;
  for (size_t i = 50000; i < 50400; ++i) damaged[i] = static_cast<uint8_t>(i * 131u);
  const std::vector<uint8_t> notOgg(8192, 0x89);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    size_t length;
    int32_t last;  // what read() says at the end
  };
  const Case cases[] = {
      {"not an Ogg file", &notOgg, notOgg.size(), VorbisStream::kFailed},
      {"headers cut short", &file, 2000, VorbisStream::kFailed},
      {"nothing at all", &file, 0, VorbisStream::kFailed},
      // Damage inside the audio: the decoder skips to the next whole page.
      {"damaged audio", &damaged, damaged.size(), VorbisStream::kEnded},
  };
  for (const Case& c : cases) {
    const Streamed streamed = decodedStreaming(*c.bytes, c.length, 4096, 4096);
    EXPECT_EQ(streamed.last, c.last) << c.name;
  }
}

TEST(WebVorbisStream, StartedInTheMiddleSaysWhereItsSamplesLie) {
  const std::vector<uint8_t> file = soundtrack();
  int channels = 0;
  const std::vector<float> whole = decodedWhole(file, channels);
  ASSERT_EQ(channels, 2);
  const int64_t frames = static_cast<int64_t>(whole.size()) / 2;
  // Offsets across the file; 500000 lands where stb_vorbis's own reckoning
  // after a resync is 128 frames off; the last ones lie in its last pages.
  const int64_t offsets[] = {3408, 100000, 500000, 777777, 1234567, 1900000,
                             static_cast<int64_t>(file.size()) - 3000};
  // Fed in network-sized pieces, and all the rest at once (as it is when it
  // has arrived before the decoder gets to it).
  for (const int64_t piece : {int64_t{3000}, int64_t{1} << 30})
  for (const int64_t offset : offsets) {
    VorbisStream stream;
    uint8_t* room = stream.reserve(65536);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, file.data(), 65536);
    stream.commit(65536);
    ASSERT_TRUE(stream.headersIn());
    stream.restartAt(offset);
    std::vector<float> planes(2 * 1000);
    int64_t first = -1, next = -1, compared = 0, wrong = 0;
    auto drain = [&]() {
      for (;;) {
        const int32_t got = stream.read(planes.data(), 1000);
        if (got <= 0) return got;
        const int64_t at = stream.position();
        if (first < 0) first = at;
        EXPECT_TRUE(next < 0 || at == next) << offset << ": frames not contiguous";
        next = at + got;
        for (int32_t f = 0; f < got; ++f)
          for (int c = 0; c < 2; ++c) {
            const int64_t i = (at + f) * 2 + c;
            ++compared;
            if (i >= static_cast<int64_t>(whole.size()) || planes[static_cast<size_t>(c) * 1000 + static_cast<size_t>(f)] !=
                whole[static_cast<size_t>(i)])
              ++wrong;
          }
      }
    };
    for (int64_t at = offset; at < static_cast<int64_t>(file.size()); at += piece) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(piece, static_cast<int64_t>(file.size()) - at));
      room = stream.reserve(n);
      ASSERT_NE(room, nullptr);
      std::memcpy(room, file.data() + at, static_cast<size_t>(n));
      stream.commit(n);
      drain();
    }
    stream.endInput();
    EXPECT_EQ(drain(), VorbisStream::kEnded) << offset;
    EXPECT_EQ(wrong, 0) << offset << ": of " << compared;
    if (offset < static_cast<int64_t>(file.size()) - 10000) {
      // Its samples begin within the few pages after the offset (their
      // granule positions say where) and run to the end.
      const std::vector<Page> pages = pagesOf(file);
      size_t p = 0;
      while (p + 1 < pages.size() && pages[p + 1].start <= offset) ++p;
      ASSERT_LT(p + 3, pages.size());
      EXPECT_GE(first, pages[p].granule) << offset;
      EXPECT_LE(first, pages[p + 3].granule) << offset;
      EXPECT_EQ(next, frames) << offset;
    }
  }
}

TEST(WebVorbisStream, ReservesOnlyWhatCanBeCommitted) {
  VorbisStream stream;
  EXPECT_EQ(stream.reserve(0), nullptr);
  EXPECT_EQ(stream.reserve(-5), nullptr);
  ASSERT_NE(stream.reserve(16), nullptr);
  stream.commit(1 << 30);  // more than was reserved: ignored
  float out[8];
  EXPECT_EQ(stream.read(out, 1), VorbisStream::kNeedsBytes);
  EXPECT_EQ(stream.channels(), 0);
}

}  // namespace
}  // namespace virl
