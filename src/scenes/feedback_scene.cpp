// FeedbackScene: zoom feedback with dots, blur and sparks; see the header.
// Zoom coordinates are 16.16 source positions; the blur runs in place, so the
// left and upper neighbours it reads are already blurred.
#include "scenes/feedback_scene.h"

#include <algorithm>
#include <cstring>

#include "3d/fixed.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/letterbox.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr int32_t kDotCount = 1200;
constexpr Rgb565 kSparkCentreColour = 0x7A3D;  // red 15, green 17, blue 29
constexpr Rgb565 kSparkArmColour = 0x390E;     // rgbScale(0x7A3D, 127): red 7, green 8, blue 14

// Zoom: source position of destination (0, 0) and the step per pixel, 16.16.
constexpr int32_t kZoomOriginXFixed = 885760;  // 13.516 pixels
constexpr int32_t kZoomOriginYFixed = 387520;  // 5.913 pixels
constexpr int32_t kZoomStepFixed = 60000;      // 0.9155 pixel
// Every destination pixel samples inside the picture, so the zoom needs no test.
static_assert(kZoomOriginXFixed + kZoomStepFixed * (kFeedbackWidth - 1) < 319 * 65536);
static_assert(kZoomOriginYFixed + kZoomStepFixed * (kFeedbackHeight - 1) < kFeedbackHeight * 65536);

// Blur range: from row 1 column 2 to row 138 column 319, so every neighbour
// index (i - 320 .. i + 320) lies inside the picture.
constexpr int32_t kBlurFirst = 322;
constexpr int32_t kBlurLast = 44479;
static_assert(kBlurLast + kFeedbackWidth < kFeedbackPixels && kBlurFirst - kFeedbackWidth >= 0);

// 0..65535 from two draws: low byte of the first, then low byte of the second as high byte.
int32_t random16() {
  const int32_t low = demoRand() & 0xFF;
  const int32_t high = demoRand() & 0xFF;
  return low | (high << 8);
}

// Grey of dot number n: v = 128 + (n & 63), red and blue v/8, green v/4.
Rgb565 dotColour(int32_t n) {
  const int32_t v = 128 + (n & 63);
  return static_cast<Rgb565>(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
}

}  // namespace

FeedbackScene::FeedbackScene()
    : bufferA(std::make_unique<Rgb565[]>(kFeedbackPixels)),  // value-initialised: black
      bufferB(std::make_unique<Rgb565[]>(kFeedbackPixels)) {
  for (Spark& spark : sparks) {
    for (int32_t& phase : spark.phase) phase = random16();
    for (int32_t& speed : spark.speed) speed = random16() % 400 + 100;
  }
}

void FeedbackScene::update(uint32_t) {
  for (Spark& spark : sparks)
    for (int k = 0; k < 4; ++k) spark.phase[k] = wrapAdd(spark.phase[k], spark.speed[k]);

  Rgb565* source = frontIsA ? bufferA.get() : bufferB.get();
  Rgb565* destination = frontIsA ? bufferB.get() : bufferA.get();
  if (frameCount & 2) {  // frames 2, 3, 6, 7, ...
    sprinkleDots(source);
    blurInPlace(source);
  }
  zoom(source, destination);
  for (const Spark& spark : sparks) drawSpark(spark, destination);

  frameCount += 1;
  frontIsA = !frontIsA;
}

void FeedbackScene::sprinkleDots(Rgb565* picture) {
  int32_t p = 0;
  for (int32_t n = 0; n < kDotCount; ++n) {
    p = (p + (demoRand() & 0xFFFF)) % kFeedbackPixels;
    picture[p] = rgbAddSaturate(picture[p], dotColour(n));
  }
}

// Each pixel becomes a quarter of the sum of its four neighbours per channel
// (green an eighth, stored one bit higher), at most 31, in index order, so
// the left and upper neighbours it reads are already blurred. Only the left
// neighbour ties one pixel to the one just before it: the pixels are taken
// in stretches of at most one row, and for a stretch the sums of the three
// other neighbours come first (the upper row already blurred, the right and
// lower ones not yet: a stretch no longer than a row never reaches them), in
// a loop the compiler can draw in vector lanes; then a plain pass adds the
// left neighbour, kept as its three channels from the pixel before.
void FeedbackScene::blurInPlace(Rgb565* picture) {
  uint16_t redRest[kFeedbackWidth], greenRest[kFeedbackWidth], blueRest[kFeedbackWidth];
  const uint32_t before = picture[kBlurFirst - 1];
  uint32_t red = before >> 11, green = (before >> 5) & 63, blue = before & 31;  // the left neighbour's channels
  for (int32_t first = kBlurFirst; first <= kBlurLast; first += kFeedbackWidth) {
    const int32_t count = std::min(kFeedbackWidth, kBlurLast + 1 - first);
    const Rgb565* right = picture + first + 1;
    const Rgb565* up = picture + first - kFeedbackWidth;
    const Rgb565* down = picture + first + kFeedbackWidth;
    for (int32_t x = 0; x < count; ++x) {
      const uint16_t r = right[x], u = up[x], d = down[x];
      redRest[x] = static_cast<uint16_t>((r >> 11) + (u >> 11) + (d >> 11));
      greenRest[x] = static_cast<uint16_t>(((r >> 5) & 63) + ((u >> 5) & 63) + ((d >> 5) & 63));
      blueRest[x] = static_cast<uint16_t>((r & 31) + (u & 31) + (d & 31));
    }
    // The clamp to 31 never bites: four channels of at most 31 (green 63)
    // sum to at most 124 (252), a quarter (an eighth) of which is 31. Without
    // it each channel's dependence on the pixel before is one add and one shift.
    Rgb565* out = picture + first;
    for (int32_t x = 0; x < count; ++x) {
      red = (red + redRest[x]) >> 2;
      green = ((green + greenRest[x]) >> 3) << 1;  // even greens only
      blue = (blue + blueRest[x]) >> 2;
      out[x] = static_cast<Rgb565>((red << 11) | (green << 5) | blue);
    }
  }
}

void FeedbackScene::zoom(const Rgb565* source, Rgb565* destination) {
  int32_t syFixed = kZoomOriginYFixed;
  for (int32_t y = 0; y < kFeedbackHeight; ++y, syFixed += kZoomStepFixed) {
    const Rgb565* sourceRow = source + fixedFloor(syFixed) * kFeedbackWidth;
    Rgb565* destinationRow = destination + y * kFeedbackWidth;
    int32_t sxFixed = kZoomOriginXFixed;
    for (int32_t x = 0; x < kFeedbackWidth; ++x, sxFixed += kZoomStepFixed)
      destinationRow[x] = sourceRow[fixedFloor(sxFixed)];
  }
}

void FeedbackScene::drawSpark(const Spark& spark, Rgb565* picture) {
  const int32_t a0 = spark.phase[0] & kTableMask;
  const int32_t a1 = spark.phase[1] & kTableMask;
  const int32_t a2 = spark.phase[2] & kTableMask;
  const int32_t a3 = spark.phase[3] & kTableMask;
  // Table values are at most 65536 in size, so these products stay within 32 bits.
  const int32_t x = fixedFloor(30 * cosTable[a1] + 50 * sinTable[a0]) + 160;
  const int32_t y = fixedFloor(40 * cosTable[a3] + 60 * sinTable[a2]) + 120;
  if (x < 2 || x > 318 || y < 2 || y > 138) return;
  const int32_t m = y * kFeedbackWidth + x;
  picture[m] = rgbAddSaturate(picture[m], kSparkCentreColour);
  for (const int32_t j : {m + 1, m - 1, m + kFeedbackWidth, m - kFeedbackWidth})
    picture[j] = rgbAddSaturate(picture[j], kSparkArmColour);
}

void FeedbackScene::render() {
  Screen* screen = Screen::instance();
  const SongClock* clock = SongClock::instance();
  Rgb565* pixels = screen->pixels;
  std::memcpy(pixels + kBandTopLine * kScreenWidth, front(), kFeedbackPixels * sizeof(Rgb565));

  const int32_t h = openingBarHeight(clock->position(), clock->row());
  screen->dirtyTop = h - 1;
  screen->dirtyHeight = 242 - 2 * h;
  if (screen->fullUpdate) paintBars(pixels, h, kScreenHeight - h, h);
  paintFrameLines(pixels, h, kScreenHeight - h);
}

}  // namespace virl
