// The desktop's picture loading: PNG only (signature, size in the header and
// the chunk layout checked before decoding from memory), decoded by SDL_image,
// converted once to the Screen's Rgb565 format and copied row by row honouring
// the converted surface's pitch, so odd widths with padded rows load
// correctly. The browser's loader is src/web/web_image_load.cpp.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

// Big-endian 32-bit value at p.
uint32_t readBig32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Reads the whole file into bytes; false when it is missing or larger than kMaxPngBytes.
bool readFile(const char* path, std::vector<unsigned char>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  bool read = size >= 0 && static_cast<unsigned long>(size) <= kMaxPngBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (read) {
    bytes.resize(static_cast<size_t>(size));
    read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  return read;
}

// True when bytes are a PNG signature, an image header of 1..kMaxPictureSide
// pixels each way, and chunks that each lie inside the file, up to the
// closing IEND chunk. The decoder reads through a callback that does not
// report a short read, so a chunk claiming more bytes than the file holds
// would have it skip through megabytes of nothing, chunk after chunk.
bool isWholePng(const std::vector<unsigned char>& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const unsigned char kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const size_t size = bytes.size();
  const unsigned char* data = bytes.data();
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

// Decodes with SDL_image's PNG decoder alone, from memory; null on any failure.
SDL_Surface* decodePng(const char* path) {
  std::vector<unsigned char> bytes;
  if (!readFile(path, bytes) || !isWholePng(bytes)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  return decoded;
}

}  // namespace

bool Image::load(const char* path) {
  pixelStore.reset();
  pixels = nullptr;
  width = height = pixelCount = 0;
  Screen* screen = Screen::instance();
  SDL_Surface* decoded = decodePng(path);
  if (!decoded) return false;
  SDL_Surface* converted = nullptr;
  if (decoded->w >= 1 && decoded->w <= kMaxPictureSide && decoded->h >= 1 && decoded->h <= kMaxPictureSide)
    converted = SDL_ConvertSurface(decoded, screen->format, 0);
  SDL_FreeSurface(decoded);
  if (!converted) return false;
  if (converted->format->BytesPerPixel != 2 || converted->pitch < converted->w * 2 ||
      (SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) < 0)) {
    SDL_FreeSurface(converted);
    return false;
  }
  width = converted->w;
  height = converted->h;
  pixelCount = width * height;  // at most kMaxPictureSide squared
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));
  pixels = pixelStore.get();
  const auto* src = static_cast<const uint8_t*>(converted->pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * width, src + static_cast<size_t>(y) * converted->pitch,
                static_cast<size_t>(width) * sizeof(Rgb565));
  if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return true;
}

}  // namespace virl
