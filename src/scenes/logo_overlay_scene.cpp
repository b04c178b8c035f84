// LogoOverlayScene: polar maps built at load time, the burst texture rebuilt per
// update with incremental weights whose whole part (0..255) picks an rgbBlend
// result from a ramp built at load time, the band drawn as the darker of two texels.
#include "scenes/scene_pictures.h"
#include "scenes/logo_overlay_scene.h"

#include "3d/fixed.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/letterbox.h"
#include "scenes/polar_map.h"

namespace virl {
namespace {

constexpr const char* kOverlayPath = kOverlayPicture.path;
constexpr const char* kOverlayAlphaPath = kOverlayAlphaPicture.path;
constexpr int32_t kMapCells = kBurstMapSize * kBurstMapSize;
constexpr int32_t kTexels = kBurstTextureSize * kBurstTextureSize;
static_assert(kBurstMapSize == kPolarSide);

constexpr Rgb565 kCoreBright = 0xFD90;  // red 31, green 44, blue 16
constexpr Rgb565 kCoreDeep = 0xFB40;    // red 31, green 26, blue 0
constexpr int32_t kWeightStart = 0xFF00;  // 255.0 in 8.8: the first row's weight

constexpr int32_t kOverlayColumns = 160;  // only the left half of the overlay is drawn
constexpr int32_t kOverlayRowLength = kOverlayPicture.minWidth;
static_assert(kOverlayColumns <= kOverlayRowLength && kOverlayPicture.minHeight >= kScreenHeight);
static_assert(kOverlayAlphaPicture.minWidth == kOverlayRowLength && kOverlayAlphaPicture.minHeight >= kScreenHeight);

// Whole part of amplitude * sine: signed 64-bit product shifted right by 32 (floor).
int32_t scaledWhole(int32_t amplitudeFixed, int32_t tableValue) {
  return static_cast<int32_t>((static_cast<int64_t>(amplitudeFixed) * tableValue) >> 32);
}

}  // namespace

LogoOverlayScene::LogoOverlayScene()
    : distanceMap(std::make_unique<uint16_t[]>(kMapCells)),
      angleMap(std::make_unique<uint16_t[]>(kMapCells)),
      burstTexture(std::make_unique<Rgb565[]>(kTexels)) {  // value-initialised: black
  buildMaps();
  buildRamps();
  overlayPicture = std::make_unique<Image>(kOverlayPath);
  requireSize(*overlayPicture, kOverlayPath, kOverlayRowLength, kOverlayPicture.minHeight);
  overlayAlpha = std::make_unique<Image>(kOverlayAlphaPath);
  requireSize(*overlayAlpha, kOverlayAlphaPath, kOverlayRowLength, kOverlayAlphaPicture.minHeight);
  overlay = std::make_unique<OverlayBlend>(*overlayPicture, *overlayAlpha, kOverlayRowLength, kOverlayColumns,
                                           kScreenHeight);
}

void LogoOverlayScene::buildMaps() {
  forEachPolarCell([this](int32_t cell, uint32_t distance, int32_t turns) {
    // Whole-pixel distance, halved and offset by 2: rows 2..183 are sampled.
    int32_t row = static_cast<int32_t>(distance >> 1) + 2;
    if (row > 255) row = 255;
    distanceMap[cell] = static_cast<uint16_t>(row << 8);
    angleMap[cell] = static_cast<uint16_t>(turns);
  });
}

void LogoOverlayScene::buildRamps() {
  for (int32_t w = 0; w < 256; ++w) {
    coreRamp[w] = rgbBlend(kCoreBright, kCoreDeep, w);
    int32_t k = (w * w) >> 8;
    k = (k * k) >> 8;  // fourth power: 255 gives 252
    fadeRamp[w] = rgbBlend(kCoreDeep, 0x0000, k);
  }
}

void LogoOverlayScene::buildBurstTexture(int32_t time4ms) {
  const uint32_t t = static_cast<uint32_t>(time4ms);
  // Core amplitude 64..190, as a 16-bit unsigned value.
  const int32_t amplitude =
      static_cast<uint16_t>(fixedFloor(63 * cosTable[(200u * t) & kTableMask]) + 127);
  const uint32_t wobble = static_cast<uint32_t>(sinTable[(500u * t) & kTableMask] >> 6);
  for (int32_t u = 0; u < kBurstTextureSize; ++u) {
    const uint32_t uu = static_cast<uint32_t>(u);
    const int32_t s = sinTable[(2150u * uu + 743u * t + wobble) & kTableMask] -
                      cosTable[(400u * uu - 143u * t) & kTableMask];
    int32_t v = (100 * s) >> 18;  // arithmetic: floor
    if (v < 0) v = -v;            // 0..50
    const int32_t coreRows = ((v * amplitude) >> 8) + 32;  // 32..69
    int32_t fadeEnd = coreRows + 200;
    if (fadeEnd > kBurstTextureSize - 1) fadeEnd = kBurstTextureSize - 1;

    // Down the column: one texel every 256 entries.
    Rgb565* texel = burstTexture.get() + u;
    Rgb565* const coreEnd = texel + coreRows * kBurstTextureSize;
    Rgb565* const fadeStop = texel + fadeEnd * kBurstTextureSize;
    Rgb565* const columnEnd = texel + kBurstTextureSize * kBurstTextureSize;
    // Core: from the bright to the deep core colour.
    int32_t weight = kWeightStart;
    const int32_t coreStep = kWeightStart / coreRows;  // truncated
    for (; texel != coreEnd; texel += kBurstTextureSize, weight -= coreStep) *texel = coreRamp[weight >> 8];
    // Fade: the deep core colour falling off with the fourth power of the weight.
    weight = kWeightStart;
    const int32_t fadeStep = kWeightStart / (fadeEnd - coreRows);
    for (; texel != fadeStop; texel += kBurstTextureSize, weight -= fadeStep) *texel = fadeRamp[weight >> 8];
    for (; texel != columnEnd; texel += kBurstTextureSize) *texel = 0;
  }
}

void LogoOverlayScene::update(uint32_t elapsedMs) {
  time = static_cast<int32_t>(elapsedMs >> 2);
  buildBurstTexture(time);

  constexpr int32_t k70 = 0x460000, k20 = 0x140000, k90 = 0x5A0000;  // 70.0, 20.0, 90.0
  burst1X = 70 - scaledWhole(k70, sinTable[burst1Phase]);
  burst1Y = 140 - scaledWhole(k20, cosTable[burst1Phase]);
  burst2X = 70 - scaledWhole(k70, sinTable[burst2Phase]);
  burst2Y = 140 - scaledWhole(k90, cosTable[burst2Phase]);

  // The whole song time drives the phases, so the bursts turn faster as the song goes on.
  const uint32_t turn = elapsedMs >> 8;
  burst2Phase = static_cast<int32_t>((static_cast<uint32_t>(burst2Phase) + turn) & kTableMask);
  burst1Phase = static_cast<int32_t>((static_cast<uint32_t>(burst1Phase) - turn - 100u) & kTableMask);
}

void LogoOverlayScene::render() {
  Screen* screen = Screen::instance();
  Rgb565* pixels = screen->pixels;
  const uint16_t* distance = distanceMap.get();
  const uint16_t* angle = angleMap.get();
  const Rgb565* texture = burstTexture.get();

  // Band: the darker of the two bursts, compared as plain 16-bit numbers.
  for (int32_t y = kBandTopLine; y < kBandBottomLine; ++y) {
    const int32_t cell1 = (burst1Y + y) * kBurstMapSize + burst1X;
    const int32_t cell2 = (burst2Y + y) * kBurstMapSize + burst2X;
    Rgb565* out = pixels + y * kScreenWidth;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const Rgb565 c1 = texture[distance[cell1 + x] | angle[cell1 + x]];
      const Rgb565 c2 = texture[distance[cell2 + x] | angle[cell2 + x]];
      out[x] = c1 < c2 ? c1 : c2;
    }
  }

  screen->dirtyTop = 48;  // rows 48..239 are presented
  screen->dirtyHeight = 192;
  // The bars are painted only when the whole surface is presented; later frames keep them.
  paintLetterbox(pixels, screen->fullUpdate);

  // The overlay covers the bars and the frame lines as well.
  overlay->draw(pixels);
}

}  // namespace virl
