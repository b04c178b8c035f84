// PNG chunks: length, type, data, CRC-32 of type and data (zlib's crc32).
#include "win/png_encode.h"

#include <zlib.h>

#include <vector>

namespace virl {
namespace {

// PNG stores its integers most significant byte first, whatever the machine's order: 13 becomes 00
// 00 00 0D.
void putBig32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

bool writeChunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t length) {
  uint8_t head[8];
  putBig32(head, length);
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
  // Starts at head + 4 because the checksum leaves the length field out.
  uLong crc = crc32(0, head + 4, 4);
  // zlib's crc32 given a null pointer returns its start value, which would lose the type's
  // checksum, so IEND's empty data must skip this call.
  if (length > 0) crc = crc32(crc, data, length);
  uint8_t tail[4];
  putBig32(tail, static_cast<uint32_t>(crc));
  return std::fwrite(head, 1, 8, file) == 8 && (length == 0 || std::fwrite(data, 1, length, file) == length) &&
         std::fwrite(tail, 1, 4, file) == 4;
}

}  // namespace

// Expects rows packed without padding, top row first. The file stays open for the caller, and a
// false return can leave part of a PNG in it.
bool encodePng(std::FILE* file, int32_t width, int32_t height, int32_t channels, const uint8_t* pixels) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (width < 1 || height < 1 || (channels != 3 && channels != 4)) return false;
  uint8_t header[13];
  putBig32(header, static_cast<uint32_t>(width));
  putBig32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;                             // bits per channel
  header[9] = channels == 4 ? 6 : 2;         // RGBA or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
  if (std::fwrite(kSignature, 1, 8, file) != 8 || !writeChunk(file, "IHDR", header, 13)) return false;

  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
  // Byte 0 stays 0 (filter type none) as each copy starts at 1; an RGB row of 320 pixels takes 961
  // bytes.
  std::vector<uint8_t> row(rowBytes + 1, 0);  // the filter byte, then the row
  std::vector<uint8_t> out(1 << 16);
  bool ok = true;
  // The extra pass at y == height brings no row; it only flushes what deflate still holds.
  for (int32_t y = 0; ok && y <= height; ++y) {
    const bool last = y == height;
    if (!last) {
      const uint8_t* source = pixels + rowBytes * static_cast<size_t>(y);
      std::copy(source, source + rowBytes, row.begin() + 1);
      stream.next_in = row.data();
      stream.avail_in = static_cast<uInt>(row.size());
    } else {
      stream.next_in = nullptr;
      stream.avail_in = 0;
    }
    int result = Z_OK;
    // Repeats while the output buffer comes back full, so the row is wholly consumed before the
    // next one overwrites it.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is let through: it only means that no progress was possible, as when the
      // previous call exactly filled the buffer.
      if (result == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const uint32_t produced = static_cast<uint32_t>(out.size() - stream.avail_out);
      // Readers join consecutive IDAT chunks into one zlib stream, so the cuts may fall anywhere.
      if (produced > 0 && !writeChunk(file, "IDAT", out.data(), produced)) ok = false;
    } while (ok && (stream.avail_out == 0 || (last && result != Z_STREAM_END)));
  }
  deflateEnd(&stream);
  return ok && writeChunk(file, "IEND", nullptr, 0);
}

}  // namespace virl
