// Frame hashes and the hash list: the hash sees every byte of every pixel and
// nothing of the row padding; lists keep comments, fill in hashes, and are
// refused at the first malformed line.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/render_hashes.h"
#include "render/render_session.h"

namespace virl {
namespace {

FrameView viewOf(const std::vector<Rgb565>& frame, int32_t pitchPixels = kScreenWidth) {
  return FrameView{reinterpret_cast<const uint8_t*>(frame.data()), pitchPixels * 2};
}

TEST(FrameHash, EveryByteOfEveryPixelCounts) {
  std::vector<Rgb565> frame(kScreenPixels, 0x1234);
  const uint64_t base = frameHash(viewOf(frame));
  EXPECT_EQ(base, frameHash(viewOf(frame)));
  for (int index : {0, 319, 320, kScreenPixels - 1}) {
    for (Rgb565 changed : {Rgb565{0x1235}, Rgb565{0x1334}}) {  // low byte, high byte
      std::vector<Rgb565> other = frame;
      other[index] = changed;
      EXPECT_NE(frameHash(viewOf(other)), base) << index << " " << changed;
    }
  }
  // Two pixels swapped: an order-blind sum would miss it.
  std::vector<Rgb565> swapped = frame;
  swapped[5] = 0x0001;
  swapped[6] = 0x0100;
  std::vector<Rgb565> swappedBack = frame;
  swappedBack[5] = 0x0100;
  swappedBack[6] = 0x0001;
  EXPECT_NE(frameHash(viewOf(swapped)), frameHash(viewOf(swappedBack)));
}

TEST(FrameHash, PaddingIsNotHashed) {
  std::vector<Rgb565> frame(kScreenPixels);
  for (int i = 0; i < kScreenPixels; ++i) frame[i] = static_cast<Rgb565>(i * 40503u);
  std::vector<Rgb565> padded(static_cast<size_t>(324) * kScreenHeight, 0xDEAD);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) padded[y * 324 + x] = frame[y * kScreenWidth + x];
  EXPECT_EQ(frameHash(viewOf(frame)), frameHash(viewOf(padded, 324)));
}

std::string writeFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return name;
}

TEST(HashList, RoundTripKeepsCommentsAndFillsHashes) {
  const std::string path = writeFile("hash_list_roundtrip.txt",
                                     "# golden frames\n"
                                     "\n"
                                     "0 - first frame\n"
                                     "12345 00000000000000ff title shake, second  hit\n");
  std::vector<HashListLine> lines;
  int badLine = -1;
  ASSERT_TRUE(readHashList(path.c_str(), lines, badLine));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(lines[0].isEntry);
  EXPECT_TRUE(lines[2].isEntry);
  EXPECT_EQ(lines[2].songMs, 0u);
  EXPECT_EQ(lines[2].label, "first frame");
  EXPECT_EQ(lines[3].songMs, 12345u);
  EXPECT_EQ(lines[3].hash, 0xffu);
  EXPECT_EQ(lines[3].label, "title shake, second  hit");
  lines[2].hash = 0x0123456789abcdefull;
  std::FILE* out = std::tmpfile();
  writeHashList(out, lines);
  std::rewind(out);
  std::string text(512, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  EXPECT_EQ(text,
            "# golden frames\n"
            "\n"
            "0 0123456789abcdef first frame\n"
            "12345 00000000000000ff title shake, second  hit\n");
  std::remove(path.c_str());
}

TEST(HashList, MalformedLinesAreRefused) {
  const char* bad[] = {
      "x - label",                          // no song time
      "100 - ",                             // no label
      "100 -",                              // no label
      "100  - two spaces",                  // empty hash field
      "100 0123 short hash",                //
      "100 0123456789ABCDEF upper case",    // the list is written in lower case
      "100 0123456789abcdefg too long",     //
      "4294967296 - past 32 bits",          //
      " 100 - leading space",               //
  };
  for (const char* line : bad) {
    const std::string path = writeFile("hash_list_bad.txt", std::string("# ok\n0 - fine\n") + line + "\n");
    std::vector<HashListLine> lines;
    int badLine = 0;
    EXPECT_FALSE(readHashList(path.c_str(), lines, badLine)) << line;
    EXPECT_EQ(badLine, 3) << line;
    std::remove(path.c_str());
  }
  std::vector<HashListLine> lines;
  int badLine = -1;
  EXPECT_FALSE(readHashList("no_such_hash_list.txt", lines, badLine));
  EXPECT_EQ(badLine, 0);
}

// The browser build compares its sine table with this file (scripts/web.sh):
// the file must be what the desktop build's table gives.
TEST(SineTableDigests, AreTheRecordedOnes) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  writeSineTableDigests(out);
  std::rewind(out);
  std::string written;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, out)) > 0) written.append(chunk, got);
  std::fclose(out);
  std::ifstream in(VIRL_SOURCE_DIR "/tests/golden/sine_table.txt");
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, recorded);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 64);
}

TEST(OfflineTimeline, EndsWithTheFrameThatFindsPosition35) {
  // Position 35 begins at 4480 rows of 41.6 ms = 186368 ms; frame 5648
  // (186384 ms) is the first at or past it, so frames 0..5648 are rendered.
  EXPECT_EQ(timelineFrameCount(), 5649u);
}

}  // namespace
}  // namespace virl
