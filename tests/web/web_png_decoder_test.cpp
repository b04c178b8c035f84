// The browser build's own PNG decoder against the desktop's picture loader
// (SDL_image and SDL's conversion): every picture the generator writes, and
// written fixtures of every colour type it reads, compressed with every row
// filter, must give the same Rgb565 pixels. Damaged files are refused
// without reading outside the file (the sanitizer build checks that), and
// every file of the fuzz corpora and regression inputs is answered as the
// desktop answers it: both refuse it or both give the same pixels.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "support/scratch_dir.h"
#include "web/inflate.h"
#include "web/png_decoder.h"

namespace virl {
namespace {

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expectSameAsDesktop(const std::string& path) {
  const std::vector<uint8_t> bytes = readFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  DecodedPicture decoded;
  ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), decoded)) << path;
  Image desktop(path.c_str());
  ASSERT_EQ(decoded.width, desktop.width) << path;
  ASSERT_EQ(decoded.height, desktop.height) << path;
  for (int32_t i = 0; i < desktop.pixelCount; ++i)
    ASSERT_EQ(decoded.pixels[static_cast<size_t>(i)], desktop.pixels[i]) << path << " pixel " << i;
}

TEST(WebPngDecoder, EveryGeneratedPictureDecodesAsOnTheDesktop) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VIRL_DATA_DIR)) {
    if (entry.path().extension() != ".png") continue;
    expectSameAsDesktop(entry.path().string());
    ++pictures;
  }
  EXPECT_GE(pictures, 20);
}

// The pauses come between pieces and change nothing: the tallest generated
// picture (811 rows) decodes to the same pixels with them, pausing after
// every deflate block and every kPauseRows rows, filtered and converted.
int pauses = 0;
void countPause() { ++pauses; }

TEST(WebPngDecoder, PausesComeBetweenPiecesAndChangeNothing) {
  const std::vector<uint8_t> bytes = readFile(std::string(VIRL_DATA_DIR) + "/borgitytsi.png");
  ASSERT_FALSE(bytes.empty());
  DecodedPicture whole, paused;
  ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), whole));
  pauses = 0;
  ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), paused, countPause));
  ASSERT_EQ(paused.height, 811);
  EXPECT_EQ(paused.width, whole.width);
  EXPECT_TRUE(paused.pixels == whole.pixels);
  const int rowPauses = 2 * ((811 - 1) / kPauseRows);  // filtered, then converted
  EXPECT_GT(pauses, rowPauses) << "and at least one after a deflate block";
}

// Writes a PNG of the given colour type with libpng, every row through the
// given filter, at the given compression level (0 stores, 9 compresses most).
void writeFixture(const std::string& path, int width, int height, int colourType, int filter, int level) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_compression_level(png, level);
  png_set_filter(png, 0, filter);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                                       static_cast<png_byte>(i * 13)};
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
  png_write_info(png, info);
  const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : colourType == PNG_COLOR_TYPE_RGB     ? 3
                       : colourType == PNG_COLOR_TYPE_GA      ? 2
                                                              : 1;
  std::vector<png_byte> row(static_cast<size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    // A gradient with noise: every filter predicts some bytes well and some badly.
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<png_byte>((static_cast<int>(i) * 3 + y * 5) ^ ((static_cast<int>(i) * 7919 + y * 104729) >> 5));
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

struct FixtureCase {
  int colourType;
  int filter;
  int level;
  const char* name;
};

TEST(WebPngDecoder, EveryColourTypeAndFilterDecodesAsOnTheDesktop) {
  const FixtureCase cases[] = {
      {PNG_COLOR_TYPE_RGB, PNG_FILTER_NONE, 9, "rgb-none"},
      {PNG_COLOR_TYPE_RGB, PNG_FILTER_SUB, 9, "rgb-sub"},
      {PNG_COLOR_TYPE_RGB, PNG_FILTER_UP, 9, "rgb-up"},
      {PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG, 9, "rgb-average"},
      {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH, 9, "rgb-paeth"},
      {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 1, "rgb-fast"},
      {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 0, "rgb-stored"},
      {PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 6, "rgba"},
      {PNG_COLOR_TYPE_GRAY, PNG_ALL_FILTERS, 6, "grey"},
      {PNG_COLOR_TYPE_GA, PNG_ALL_FILTERS, 6, "grey-alpha"},
      {PNG_COLOR_TYPE_PALETTE, PNG_ALL_FILTERS, 6, "palette"},
  };
  fixture::ScratchDir dir;
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(c.name) + ".png";
    writeFixture(path, 37, 23, c.colourType, c.filter, c.level);  // odd width: padded rows on the desktop
    expectSameAsDesktop(path);
  }
}

// A small valid picture to damage.
std::vector<uint8_t> sampleFile() {
  fixture::ScratchDir dir;
  writeFixture("sample.png", 9, 5, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 9);
  return readFile("sample.png");
}

void writeBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Rewrites the CRC of the chunk starting at `at` (length field) after an edit.
void fixCrc(std::vector<uint8_t>& bytes, size_t at) {
  const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                          (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
  writeBigEndian(bytes, at + 8 + length,
                 static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4))));
}

TEST(WebPngDecoder, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = sampleFile();
  DecodedPicture picture;
  ASSERT_TRUE(decodePng(good.data(), good.size(), picture));
  // IHDR's length field is at 8, its data at 16: width, height, depth, colour type, ...
  struct Damage {
    const char* name;
    size_t at;
    uint8_t value;
    bool fixCrcAfter;
  };
  const Damage damages[] = {
      {"signature", 1, 'X', false},       {"IHDR crc", 29, 0x00, false},
      {"bit depth 16", 24, 16, true},     {"colour type 1", 25, 1, true},
      {"interlaced", 28, 1, true},        {"width 0", 19, 0, true},
      {"height beyond the limit", 20, 0x40, true},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bytes = good;
    if (d.name == std::string("width 0")) bytes[16] = bytes[17] = bytes[18] = 0;
    bytes[d.at] = d.value;
    if (d.fixCrcAfter) fixCrc(bytes, 8);
    EXPECT_FALSE(decodePng(bytes.data(), bytes.size(), picture)) << d.name;
    EXPECT_TRUE(picture.pixels.empty()) << d.name;
  }
  // Every truncation, and every single flipped bit in the image data with
  // its CRC made valid again (so the inflater itself meets the damage).
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(decodePng(good.data(), n, picture)) << "truncated to " << n;
  const size_t idat = 8 + 25;  // after the signature and IHDR
  ASSERT_EQ(std::string(good.begin() + idat + 4, good.begin() + idat + 8), "IDAT");
  const uint32_t idatLength = (uint32_t{good[idat]} << 24) | (uint32_t{good[idat + 1]} << 16) |
                              (uint32_t{good[idat + 2]} << 8) | good[idat + 3];
  for (size_t i = 0; i < idatLength; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> bytes = good;
      bytes[idat + 8 + i] ^= static_cast<uint8_t>(1 << bit);
      fixCrc(bytes, idat);
      // Most flips are caught by the inflater or the checksum; none may crash.
      if (decodePng(bytes.data(), bytes.size(), picture)) {
        EXPECT_EQ(picture.pixels.size(), 45u);
      }
    }
  }
}

// The same file through both loaders: both refuse it, or both give the same
// size and pixels. Returns whether the desktop loaded it.
bool expectSameAnswer(const std::string& path) {
  const std::vector<uint8_t> bytes = readFile(path);
  DecodedPicture decoded;
  const bool browser = decodePng(bytes.data(), bytes.size(), decoded);
  Image desktop;
  const bool loaded = desktop.load(path.c_str());
  EXPECT_EQ(browser, loaded) << path;
  if (browser && loaded) {
    EXPECT_EQ(decoded.width, desktop.width) << path;
    EXPECT_EQ(decoded.height, desktop.height) << path;
    if (decoded.width == desktop.width && decoded.height == desktop.height) {
      EXPECT_TRUE(std::equal(desktop.pixels, desktop.pixels + desktop.pixelCount, decoded.pixels.begin())) << path;
    }
  }
  return loaded;
}

// Damaged and edge files written for the two decoders, each answered alike.
TEST(WebPngDecoder, DamagedFilesAreAnsweredAsOnTheDesktop) {
  Screen::instance();
  const struct {
    const char* name;
    bool loads;
    const char* why;
  } cases[] = {
      // Found from outside: 268 MB and a second of decoding before the old side check refused it.
      {"declares-8192-square.png", false, "68 bytes declaring 8192 x 8192 RGBA"},
      {"declares-4097-wide.png", false, "one pixel wider than the program's pictures"},
      {"4096-wide.png", true, "the widest picture the program takes"},
      {"incomplete-literal-code.png", false, "a literal/length code of three two-bit codes"},
      {"single-distance-code.png", true, "one one-bit distance code, the incomplete code zlib allows"},
      {"two-palettes.png", false, "a second PLTE chunk"},
      {"one-palette.png", true, "the same picture with one"},
      {"idat-split-by-text.png", false, "a tEXt chunk between two IDAT chunks"},
      {"idat-split.png", true, "the same two IDAT chunks together"},
  };
  for (const auto& c : cases) {
    const std::string path = std::string(VIRL_FUZZ_REGRESSIONS_DIR) + "/webpng/" + c.name;
    DecodedPicture decoded;
    const std::vector<uint8_t> bytes = readFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(decodePng(bytes.data(), bytes.size(), decoded), c.loads) << c.name << ": " << c.why;
    EXPECT_EQ(expectSameAnswer(path), c.loads) << c.name << ": " << c.why;
  }
}

// A copy of bytes with the CRC of every chunk that lies whole in the file
// made valid, as the fuzz harness decodes them.
std::vector<uint8_t> withValidCrcs(std::vector<uint8_t> bytes) {
  if (bytes.size() < 8) return bytes;
  for (size_t at = 8; bytes.size() - at >= 12;) {
    const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                            (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length > bytes.size() - at - 12) break;
    fixCrc(bytes, at);
    at += 12 + size_t{length};
  }
  return bytes;
}

// Files on which the two loaders are known to differ, with the reason.
const struct {
  const char* name;
  const char* why;
} kKnownDifferences[] = {
    {"ancillary-crc-wrong.png", "libpng drops an ancillary chunk with a wrong CRC; the browser refuses the file"},
};

// Whether the file's header declares a kind of PNG the browser's decoder
// does not read at all (a bit depth other than 8, or interlacing): the
// desktop reads those, the browser refuses them whole. The program's own
// pictures are none of them.
bool kindTheBrowserDoesNotRead(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 29 && std::string(bytes.begin() + 12, bytes.begin() + 16) == "IHDR" &&
         (bytes[24] != 8 || bytes[28] != 0);
}

// Every file of the fuzz corpora and regression inputs of pictures, as it is
// and with its chunk CRCs made valid: the browser's decoder and the
// desktop's loader refuse it alike or give the same pixels; a kind of PNG the
// browser does not read must be refused by it. A folder of more files (a
// long fuzz run's corpus) can be added with VIRL_PNG_DIFF_DIR.
TEST(WebPngDecoder, EveryCorpusFileIsAnsweredAsOnTheDesktop) {
  Screen::instance();
  std::vector<std::string> folders = {std::string(VIRL_SOURCE_DIR) + "/fuzz/corpus/webpng",
                                      std::string(VIRL_SOURCE_DIR) + "/fuzz/corpus/picture",
                                      std::string(VIRL_FUZZ_REGRESSIONS_DIR) + "/webpng",
                                      std::string(VIRL_FUZZ_REGRESSIONS_DIR) + "/picture"};
  if (const char* more = std::getenv("VIRL_PNG_DIFF_DIR")) folders.push_back(more);
  fixture::ScratchDir dir;
  int files = 0, loaded = 0, otherKinds = 0;
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      bool known = false;
      for (const auto& k : kKnownDifferences) known = known || name == k.name;
      if (known) continue;
      SCOPED_TRACE(entry.path().string());
      const std::vector<uint8_t> bytes = readFile(entry.path().string());
      const std::vector<uint8_t> fixed = withValidCrcs(bytes);
      if (kindTheBrowserDoesNotRead(bytes)) {
        DecodedPicture decoded;
        EXPECT_FALSE(decodePng(bytes.data(), bytes.size(), decoded));
        EXPECT_FALSE(decodePng(fixed.data(), fixed.size(), decoded));
        otherKinds += 2;
        continue;
      }
      loaded += expectSameAnswer(entry.path().string());
      fixture::writeBytes("crc-fixed.png", fixed);
      loaded += expectSameAnswer("crc-fixed.png");
      files += 2;
    }
  }
  std::printf("%d files answered alike, %d loaded by both; %d of kinds the browser does not read\n", files, loaded,
              otherKinds);
  EXPECT_GE(files, 50);
  EXPECT_GE(loaded, 20);
}

TEST(WebPngDecoder, KnownDifferencesFromTheDesktop) {
  Screen::instance();
  for (const auto& k : kKnownDifferences) {
    const std::string path = std::string(VIRL_FUZZ_REGRESSIONS_DIR) + "/webpng/" + k.name;
    const std::vector<uint8_t> bytes = readFile(path);
    DecodedPicture decoded;
    Image desktop;
    EXPECT_NE(decodePng(bytes.data(), bytes.size(), decoded), desktop.load(path.c_str())) << k.name << ": " << k.why;
  }
}

TEST(WebInflate, StreamsOfTheWrongLengthAreRefused) {
  // zlib stream of "abc" in one stored block.
  const uint8_t stream[] = {0x78, 0x01, 0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c', 0x02, 0x4D, 0x01, 0x27};
  uint8_t out[4] = {};
  EXPECT_TRUE(zlibInflate(stream, sizeof stream, out, 3));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
  EXPECT_FALSE(zlibInflate(stream, sizeof stream, out, 2)) << "longer than expected";
  EXPECT_FALSE(zlibInflate(stream, sizeof stream, out, 4)) << "shorter than expected";
  uint8_t badSum[sizeof stream];
  std::copy(std::begin(stream), std::end(stream), badSum);
  badSum[sizeof stream - 1] ^= 1;
  EXPECT_FALSE(zlibInflate(badSum, sizeof badSum, out, 3)) << "wrong Adler-32";
}

}  // namespace
}  // namespace virl
