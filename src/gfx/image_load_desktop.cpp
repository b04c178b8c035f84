// The desktop's picture loading: PNG only (signature checked before decoding),
// decoded by SDL_image, converted once to the Screen's Rgb565 format and copied
// row by row honouring the converted surface's pitch, so odd widths with
// padded rows load correctly. The browser's loader is src/web/web_image_load.cpp.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

bool hasPngSignature(const char* path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0;
}

// Decodes with SDL_image's PNG decoder alone; null on any failure.
SDL_Surface* decodePng(const char* path) {
  if (!hasPngSignature(path)) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (!rw) return nullptr;
  SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  return decoded;
}

}  // namespace

Image::Image(const char* path) {
  Screen* screen = Screen::instance();
  SDL_Surface* decoded = decodePng(path);
  if (!decoded || decoded->w <= 0 || decoded->h <= 0) failLoading(path);
  width = decoded->w;
  height = decoded->h;
  pixelCount = width * height;
  pixelStore = std::make_unique<Rgb565[]>(static_cast<size_t>(pixelCount));
  pixels = pixelStore.get();
  SDL_Surface* converted = SDL_ConvertSurface(decoded, screen->format, 0);
  if (!converted || converted->format->BytesPerPixel != 2) failLoading(path);
  if (SDL_MUSTLOCK(converted)) SDL_LockSurface(converted);
  const auto* src = static_cast<const uint8_t*>(converted->pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * width, src + static_cast<size_t>(y) * converted->pitch,
                static_cast<size_t>(width) * sizeof(Rgb565));
  if (SDL_MUSTLOCK(converted)) SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  SDL_FreeSurface(decoded);
}

}  // namespace virl
