// The desktop's picture decoding: PNG only (signature, size in the header and
// the chunk layout checked before decoding from memory), decoded by SDL_image,
// converted once to the Screen's Rgb565 format and copied row by row honouring
// the converted surface's pitch, so odd widths with padded rows load
// correctly. The browser's decoder is src/web/web_image_load.cpp.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "gfx/image.h"
#include "gfx/image_decode.h"
#include "gfx/screen.h"

namespace virl {
namespace {

// Big-endian 32-bit value at p.
uint32_t readBig32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// True when data[0..size) is a PNG signature, an image header of 1..kMaxPictureSide
// pixels each way, and chunks that each lie inside the file, up to the
// closing IEND chunk. The decoder reads through a callback that does not
// report a short read, so a chunk claiming more bytes than the file holds
// would have it skip through megabytes of nothing, chunk after chunk.
bool isWholePng(const uint8_t* data, size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const unsigned char kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 8, kHeaderChunk, 8) != 0)
    return false;
  const uint32_t width = readBig32(data + 16), height = readBig32(data + 20);
  if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) return false;
  // Each chunk: 4-byte length, 4-byte type, the data, a 4-byte CRC.
  for (size_t at = 8; size - at >= 12;) {
    const uint32_t length = readBig32(data + at);
    if (length > size - at - 12) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + size_t{length};
  }
  return false;
}

}  // namespace

bool decodePngInto(const uint8_t* bytes, size_t size, Image& image) {
  // Decodes with SDL_image's PNG decoder alone, from memory.
  if (!isWholePng(bytes, size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return false;
  SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!decoded) return false;
  SDL_Surface* converted = nullptr;
  if (decoded->w >= 1 && decoded->w <= kMaxPictureSide && decoded->h >= 1 && decoded->h <= kMaxPictureSide)
    converted = SDL_ConvertSurface(decoded, Screen::instance()->format, 0);
  SDL_FreeSurface(decoded);
  if (!converted) return false;
  if (converted->format->BytesPerPixel != 2 || (SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) < 0)) {
    SDL_FreeSurface(converted);
    return false;
  }
  const bool filled = image.fillRows(converted->w, converted->h, converted->pixels, converted->pitch);
  if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return filled;
}

}  // namespace virl
