// Screen: the one 320x240 Rgb565 frame buffer of the program, its depth buffer
// (320x240 Fixed, same index as the pixels), the Camera, the dirty band and the
// fps counter. All drawing code writes `pixels` as packed rows of 320 pixels
// (pixel (x, y) at y*320 + x) and never sees the window surface's pitch: when
// the surface is padded or must be locked, `pixels` is a packed buffer of the
// Screen's own that present() copies out row by row.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "3d/matrix.h"
#include "gfx/color.h"

namespace virl {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
constexpr Fixed kFarDepth = 65536000;  // 1000.0, the depth of an empty cell

class Screen {
 public:
  // Creates the Screen (and the window) on first use.
  static Screen* instance();
  // Deletes the Screen if it exists (shutdown); SDL is shut down with it.
  static void destroyInstance();

  Screen(int w, int h, int bitsPerPixel);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Copies the dirty band, or the whole surface when fullUpdate is set, to the window.
  void present();
  // Sets every depth cell to value (a raw Fixed).
  void clearDepth(Fixed value);
  // Frames counted in the last completed second; counts this call.
  int32_t fps();
  int32_t getWidth() const { return width; }

  Rgb565* pixels = nullptr;
  SDL_PixelFormat* format = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  Fixed depth[kScreenPixels];
  std::unique_ptr<Camera> camera;
  int32_t dirtyTop = 0;
  int32_t dirtyHeight = kScreenHeight;
  bool fullUpdate = true;
  SDL_Surface* surface = nullptr;
  int32_t pixelCount = 0;
  uint32_t fpsStartTicks = 0;
  int32_t fpsLastCount = 0;
  int32_t fpsFrameCount = 0;

 private:
  // Copies rows [top, top + rows) of the packed buffer into the surface.
  void copyRowsToSurface(int top, int rows);
  std::vector<Rgb565> packedPixels;  // used only when the surface cannot be drawn into directly
};

}  // namespace virl
