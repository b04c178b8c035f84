// PNG chunks, filters and colour conversion. The chunks are read in file
// order: IHDR first, at most one PLTE before the image data, the IDAT chunks
// (one run, nothing between them) joined and inflated into rows of one filter
// byte plus width * bpp bytes, IEND last. Ancillary chunks are skipped (their
// CRCs still checked). The rows are allocated only once the joined data is
// long enough to inflate to them: deflate packs at most kMaxInflateRatio
// bytes of output into one byte, so a small file declaring a large picture
// is refused without allocating its size.
#include "web/png_decoder.h"

#include <array>
#include <cstring>
#include <vector>

#include "web/inflate.h"

namespace virl {
namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate's densest output: a 258-byte match coded in two bits (a one-bit
// length code and a one-bit distance code), 1032 bytes per input byte.
constexpr size_t kMaxInflateRatio = 1032;

uint32_t readBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// CRC-32 eight bytes at a time ("slicing by eight"): table k gives the CRC
// of a byte followed by k zero bytes, so one step folds eight input bytes
// with eight lookups; table 0 is the usual byte-at-a-time table.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables makeCrcTables() {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (size_t k = 1; k < 8; ++k)
    for (uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  return t;
}
constexpr CrcTables kCrc = makeCrcTables();

uint32_t readLittleEndian(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint32_t lo = c ^ readLittleEndian(data + i), hi = readLittleEndian(data + i + 4);
    c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^ kCrc[4][lo >> 24] ^
        kCrc[3][hi & 0xFF] ^ kCrc[2][(hi >> 8) & 0xFF] ^ kCrc[1][(hi >> 16) & 0xFF] ^ kCrc[0][hi >> 24];
  }
  for (; i < size; ++i) c = kCrc[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Bytes per pixel of an 8-bit picture of this colour type; 0 for a type not read.
int bytesPerPixel(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // greyscale
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // greyscale + alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// Undoes the row filters in place: rows of 1 + stride bytes, the first byte
// the filter type. False on an unknown filter type. The row above the first
// is zeros, as is the left of a row's first pixel; each filter is its own
// loop, the first pixel's bytes (no left neighbour) apart.
bool unfilter(uint8_t* rows, int32_t height, size_t stride, int bpp, void (*pause)()) {
  const size_t lead = static_cast<size_t>(bpp) < stride ? static_cast<size_t>(bpp) : stride;
  const std::vector<uint8_t> zeros(stride, 0);
  const uint8_t* up = zeros.data();
  for (int32_t y = 0; y < height; ++y) {
    if (pause && y > 0 && y % kPauseRows == 0) pause();
    uint8_t* row = rows + static_cast<size_t>(y) * (stride + 1);
    uint8_t* cur = row + 1;
    switch (row[0]) {
      case 0: break;
      case 1:  // left
        for (size_t i = lead; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
        break;
      case 2:  // up
        for (size_t i = 0; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
        break;
      case 3:  // average of left and up, rounded down
        for (size_t i = 0; i < lead; ++i) cur[i] = static_cast<uint8_t>(cur[i] + (up[i] >> 1));
        for (size_t i = lead; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - bpp] + up[i]) >> 1));
        break;
      case 4:  // Paeth; with left and upper left 0 it predicts up
        for (size_t i = 0; i < lead; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
        for (size_t i = lead; i < stride; ++i)
          cur[i] = static_cast<uint8_t>(cur[i] + paeth(cur[i - bpp], up[i], up[i - bpp]));
        break;
      default: return false;
    }
    up = cur;
  }
  return true;
}

Rgb565 toRgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Rgb565>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, DecodedPicture& picture, void (*pause)()) {
  picture = DecodedPicture{};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  int32_t width = 0, height = 0;
  uint8_t colourType = 0;
  int bpp = 0;
  bool haveHeader = false, ended = false;
  bool seenData = false;  // an IDAT chunk was read
  bool dataDone = false;  // a chunk other than IDAT followed the image data
  uint8_t palette[256][3] = {};
  uint32_t paletteSize = 0;
  std::vector<uint8_t> compressed;
  size_t pos = 8;
  while (!ended) {
    if (size - pos < 12) return false;
    const uint32_t length = readBigEndian(data + pos);
    if (length > size - pos - 12) return false;
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = data + pos + 8;
    if (crc32(type, length + 4) != readBigEndian(body + length)) return false;
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    if (haveHeader == isHeader) return false;  // IHDR comes first and only once
    const bool isData = std::memcmp(type, "IDAT", 4) == 0;
    if (isData && dataDone) return false;  // the image data is one run of chunks
    if (!isData && seenData) dataDone = true;
    if (isHeader) {
      if (length != 13) return false;
      const uint32_t w = readBigEndian(body), h = readBigEndian(body + 4);
      colourType = body[9];
      bpp = bytesPerPixel(colourType);
      // Bit depth 8, compression 0, filter method 0, no interlacing.
      if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide || body[8] != 8 || bpp == 0 ||
          body[10] != 0 || body[11] != 0 || body[12] != 0)
        return false;
      width = static_cast<int32_t>(w);
      height = static_cast<int32_t>(h);
      haveHeader = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length % 3 != 0 || length == 0 || length > 768 || paletteSize != 0 || seenData) return false;
      paletteSize = length / 3;
      std::memcpy(palette, body, length);
    } else if (isData) {
      seenData = true;
      compressed.insert(compressed.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      return false;  // an unknown critical chunk
    }
    pos += 12 + static_cast<size_t>(length);
  }
  if (compressed.empty() || (colourType == 3 && paletteSize == 0)) return false;

  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(bpp);
  const size_t rowBytes = (stride + 1) * static_cast<size_t>(height);
  if (rowBytes / kMaxInflateRatio > compressed.size()) return false;  // too little data to fill the rows
  std::vector<uint8_t> rows(rowBytes);
  if (!zlibInflate(compressed.data(), compressed.size(), rows.data(), rows.size(), pause)) return false;
  if (!unfilter(rows.data(), height, stride, bpp, pause)) return false;

  std::vector<Rgb565> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // A colour of each palette entry, 0 past the palette's end (an index there is refused).
  Rgb565 paletteColours[256] = {};
  for (uint32_t i = 0; i < paletteSize; ++i) paletteColours[i] = toRgb565(palette[i][0], palette[i][1], palette[i][2]);
  const size_t columns = static_cast<size_t>(width), bytes = static_cast<size_t>(bpp);
  for (int32_t y = 0; y < height; ++y) {
    if (pause && y > 0 && y % kPauseRows == 0) pause();
    const uint8_t* src = rows.data() + static_cast<size_t>(y) * (stride + 1) + 1;
    Rgb565* dst = pixels.data() + static_cast<size_t>(y) * columns;
    if (colourType == 0 || colourType == 4) {
      for (size_t x = 0; x < columns; ++x) dst[x] = toRgb565(src[x * bytes], src[x * bytes], src[x * bytes]);
    } else if (colourType == 2 || colourType == 6) {
      for (size_t x = 0; x < columns; ++x) dst[x] = toRgb565(src[x * bytes], src[x * bytes + 1], src[x * bytes + 2]);
    } else {
      for (size_t x = 0; x < columns; ++x) {
        if (src[x] >= paletteSize) return false;
        dst[x] = paletteColours[src[x]];
      }
    }
  }
  picture.width = width;
  picture.height = height;
  picture.pixels = std::move(pixels);
  return true;
}

}  // namespace virl
