// Fuzz harness of the browser build's PNG decoder and inflater
// (src/web/png_decoder.cpp, src/web/inflate.cpp), run on the desktop.
// An input starting with the PNG signature is a picture: its chunk CRCs are
// made valid first (in a copy), so mutations reach the chunk layout, the
// inflater and the row filters instead of stopping at a checksum. A decoded
// picture must be 1..kMaxPictureSide pixels each way with one pixel per
// place; a refused one must leave the picture empty. Any other input is a
// zlib stream after two bytes of expected output size (big-endian), inflated
// by ours and by zlib: both must refuse it or give the same bytes.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "web/inflate.h"
#include "web/png_decoder.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t readBig32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Rewrites the CRC of every chunk that lies whole inside the file.
void fixCrcs(std::vector<uint8_t>& bytes) {
  for (size_t at = 8; bytes.size() - at >= 12;) {
    const uint32_t length = readBig32(bytes.data() + at);
    if (length > bytes.size() - at - 12) return;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, length + 4));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + size_t{length};
  }
}

void checkPicture(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  fixCrcs(bytes);
  virl::DecodedPicture picture;
  if (!virl::decodePng(bytes.data(), bytes.size(), picture)) {
    if (picture.width != 0 || picture.height != 0 || !picture.pixels.empty()) std::abort();
    return;
  }
  if (picture.width < 1 || picture.width > virl::kMaxPictureSide || picture.height < 1 ||
      picture.height > virl::kMaxPictureSide ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    std::abort();
}

void checkStream(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t outSize = size_t{data[0]} << 8 | data[1];
  std::vector<uint8_t> ours(outSize + 1), theirs(outSize + 1);
  const bool ourResult = virl::zlibInflate(data + 2, size - 2, ours.data(), outSize);
  // zlib is given one byte more than expected, so a longer stream shows as a longer output.
  uLongf theirLength = static_cast<uLongf>(outSize + 1);
  const bool theirResult = uncompress(theirs.data(), &theirLength, data + 2, static_cast<uLong>(size - 2)) == Z_OK &&
                           theirLength == outSize;
  if (ourResult != theirResult) std::abort();
  if (ourResult && std::memcmp(ours.data(), theirs.data(), outSize) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8 && std::memcmp(data, kSignature, 8) == 0)
    checkPicture(data, size);
  else
    checkStream(data, size);
  return 0;
}
