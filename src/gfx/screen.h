// Screen: the one 320x240 Rgb565 frame buffer of the program, its depth buffer
// (320x240 Fixed, same index as the pixels), the Camera, the dirty band and the
// fps counter. All drawing code writes `pixels` as packed rows of 320 pixels
// (pixel (x, y) at y*320 + x) and never sees the window surface's pitch: when
// the surface is padded or must be locked, `pixels` is a packed buffer of the
// Screen's own that present() copies out row by row.
// A ScreenMode chosen before the Screen exists can enlarge the window by a
// whole factor, fill the display (largest whole factor, centred on black) or
// ask for the packed buffer anyway; `width`, `height` and `pixels` stay the
// 320x240 frame in every mode, only present() knows the enlargement.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "3d/matrix.h"
#include "base/moving_state.h"
#include "gfx/color.h"

namespace virl {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
constexpr Fixed kFarDepth = 65536000;  // 1000.0, the depth of an empty cell

// Read access to a 320x240 Rgb565 frame whose rows may be padded: row y starts
// pitchBytes * y bytes after base.
struct FrameView {
  const uint8_t* base = nullptr;
  ptrdiff_t pitchBytes = kScreenWidth * 2;
  const Rgb565* row(int32_t y) const { return reinterpret_cast<const Rgb565*>(base + pitchBytes * y); }
};

// How the Screen shows its frame; fixed before the Screen is created, except
// that toggleFullscreen() flips `fullscreen`.
struct ScreenMode {
  int32_t scale = 1;        // window of 320*scale x 240*scale, 1..8
  bool fullscreen = false;  // the display's size, largest whole scale that fits, centred
  // Draw into the Screen's own packed buffer even where the surface could be
  // drawn into directly. The surface then holds exactly what the window shows,
  // and it may be replaced (toggleFullscreen) without moving `pixels`.
  bool ownBuffer = false;
  // No window to show: present() brings the surface up to date and stops
  // there (the offline renderer reads the surface). Implies ownBuffer.
  bool hidden = false;
};

// The frame's moving fields besides its pixels: the depth cells and the
// dirty band (see base/moving_state.h). A saved point copies them whole.
struct ScreenState {
  Fixed depth[kScreenPixels];
  int32_t dirtyTop = 0;
  int32_t dirtyHeight = kScreenHeight;
  bool fullUpdate = true;
  uint8_t reserved[7] = {};  // no padding bytes
};
static_assert(kMovingBase<ScreenState>);

class Screen : public ScreenState {
 public:
  // Sets the mode the next instance() creates the Screen with (default: a
  // 320x240 window drawn into directly).
  static void configure(const ScreenMode& mode);
  // Creates the Screen (and the window) on first use.
  static Screen* instance();
  // Deletes the Screen if it exists (shutdown); SDL is shut down with it.
  static void destroyInstance();

  // Only 320x240 is supported (the depth buffer and all drawing code hold that
  // size): any other size ends the process with "Unable to set video: ...".
  Screen(int w, int h, int bitsPerPixel) : Screen(w, h, bitsPerPixel, ScreenMode{}) {}
  Screen(int w, int h, int bitsPerPixel, const ScreenMode& mode);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Copies the dirty band, or the whole surface when fullUpdate is set, to the window.
  void present();
  // The rows the next present() copies: the dirty band clamped to the screen,
  // or every row when fullUpdate is set.
  void rowsToPresent(int32_t& top, int32_t& rows) const;
  // Sets every depth cell to value (a raw Fixed).
  void clearDepth(Fixed value);
  // Frames counted in the last completed second; counts this call.
  int32_t fps();
  int32_t getWidth() const { return width; }

  // Switches between window and fullscreen and shows the whole frame again.
  // Needs the Screen's own buffer (ownBuffer, or any enlargement); returns
  // false and changes nothing without it.
  bool toggleFullscreen();
  // The current enlargement factor (in fullscreen the one that fits the display).
  int32_t shownScale() const { return scale; }
  // The frame as the window shows it: every row as the latest present that
  // copied it left it. Only for a Screen of scale 1 with its own buffer (the
  // offline renderer's), whose surface is exactly that.
  FrameView shownFrame() const;

  // What a saved point copies: the pixels, the state above and the camera.
  // The window, the enlargement and the fps counter are the player's.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.span(pixels, kScreenPixels, "Screen::pixels");
    visitor.whole(static_cast<ScreenState&>(*this), "ScreenState");
    if (camera) visitor.whole(*camera, "Camera");
  }

  Rgb565* pixels = nullptr;
  SDL_PixelFormat* format = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::unique_ptr<Camera> camera;
  SDL_Surface* surface = nullptr;
  int32_t pixelCount = 0;
  uint32_t fpsStartTicks = 0;
  int32_t fpsLastCount = 0;
  int32_t fpsFrameCount = 0;

 private:
  // Sets the video mode for `mode`: surface, format, scale and origin. False
  // when SDL gives no surface large enough.
  bool openVideo();
  // Copies rows [top, top + rows) of the packed buffer into the surface, enlarged.
  void copyRowsToSurface(int top, int rows);

  ScreenMode mode;
  int32_t scale = 1;     // enlargement in effect, 1..8
  int32_t originX = 0;   // surface pixel where frame pixel (0, 0) lands
  int32_t originY = 0;
  int32_t displayWidth = 0;   // the desktop's size, read before the first video mode; 0 if unknown
  int32_t displayHeight = 0;
  std::vector<Rgb565> packedPixels;  // empty when `pixels` is the surface itself
};

// Tripwire: besides its state a Screen holds four pointers, thirteen 32-bit
// fields (ScreenMode counting two) and the packed buffer, in 112 bytes on a
// 64-bit machine (one four-byte gap). A new member changes the size: a field
// that frames change goes in ScreenState, anything else is counted here.
static_assert(sizeof(void*) != 8 || sizeof(Screen) == sizeof(ScreenState) + 112);

}  // namespace virl
