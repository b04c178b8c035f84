// TitleScene: polar-map plasma, shaking title and letterbox; see the header.
#include "scenes/scene_pictures.h"
#include "scenes/title_scene.h"

#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scenes/alpha_blend.h"
#include "scenes/letterbox.h"
#include "scenes/polar_map.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kWallPath = kWallPicture.path;
constexpr const char* kTitlePath = kTitlePicture.path;
constexpr const char* kTitleAlphaPath = kTitleAlphaPicture.path;

constexpr int32_t kWallSize = 256;  // texture side; texel (u, v) at v*256 + u
constexpr int32_t kTitleRowLength = kTitlePicture.minWidth;
constexpr int32_t kTitleRows = kTitlePicture.minHeight;  // picture rows 45..194 are drawn
constexpr int32_t kTitleFirstRow = 45;
constexpr int32_t kTitleLastRow = 194;
constexpr int32_t kTitleFirstColumn = 30;
constexpr int32_t kTitleColumns = 255;  // columns 30..284
constexpr int32_t kTitleDrop = 5;       // picture row r lands on screen row r + 5
static_assert(kWallPicture.minPixels >= kWallSize * kWallSize);
static_assert(kTitleLastRow < kTitleRows && kTitleFirstColumn + kTitleColumns <= kTitleRowLength);
static_assert(kPolarMapSize == kPolarSide);
static_assert(kTitleAlphaPicture.minWidth == kTitleRowLength && kTitleAlphaPicture.minHeight >= kTitleRows);

constexpr int32_t kPlasmaFirstRow = 50;
constexpr int32_t kPlasmaRows = 140;

constexpr Fixed kShakeStart = 20 << kFixedShift;
constexpr Fixed kShakeDecay = 2 << kFixedShift;
constexpr int32_t kShakeNote = 1;

// A wave source drifting on a Lissajous path; its position is recomputed from
// time every frame.
struct WaveSource {
  int32_t amplitudeX, speedX, amplitudeY, speedY;
};
constexpr WaveSource kWaveSources[4] = {
    {110, 270, 60, -330},
    {120, 350, 80, 170},
    {90, -570, 90, 410},
    {80, 370, 70, -200},
};

}  // namespace

TitleScene::TitleScene()
    : distanceMap(kPolarMapSize * kPolarMapSize), angleMap(kPolarMapSize * kPolarMapSize) {
  forEachPolarCell([this](int32_t cell, uint32_t distance, int32_t turns) {
    distanceMap[cell] = static_cast<int32_t>(distance < 255 ? distance : 255);
    angleMap[cell] = turns;
  });

  wallPicture = std::make_unique<Image>(kWallPath);
  if (wallPicture->pixelCount < kWallPicture.minPixels) failLoading(kWallPath);
  titlePicture = std::make_unique<Image>(kTitlePath);
  requireSize(*titlePicture, kTitlePath, kTitleRowLength, kTitleRows);
  titleAlpha = std::make_unique<Image>(kTitleAlphaPath);
  requireSize(*titleAlpha, kTitleAlphaPath, kTitleRowLength, kTitleRows);
}

TitleScene::~TitleScene() = default;

void TitleScene::update(uint32_t elapsedMs) {
  time = static_cast<int32_t>(elapsedMs >> 5);
  previousNoteState = noteState;
  noteState = SongClock::instance()->triggered(kShakeNote);
  if (noteState && !previousNoteState) shakeAmplitude = kShakeStart;  // rising edge only
  // Whole part of amplitude x sine (arithmetic shift: rounds down), before the decay.
  shakeOffset = static_cast<int32_t>(
      (static_cast<int64_t>(shakeAmplitude) * sinTable[shakePhase & kTableMask]) >> 32);
  if (shakeAmplitude > 0) shakeAmplitude -= kShakeDecay;
  shakePhase = wrapAdd(shakePhase, static_cast<int32_t>(elapsedMs >> 2));
}

void TitleScene::render() {
  Screen* screen = Screen::instance();
  Rgb565* pixels = screen->pixels;

  // Source positions as map offsets: a column offset and a row offset times 512.
  int32_t sourceOffset[4];
  for (int k = 0; k < 4; ++k) {
    const WaveSource& s = kWaveSources[k];
    const uint32_t angleX = static_cast<uint32_t>(s.speedX) * static_cast<uint32_t>(time);
    const uint32_t angleY = static_cast<uint32_t>(s.speedY) * static_cast<uint32_t>(time);
    const int32_t x = fixedFloor(sinTable[angleX & kTableMask] * s.amplitudeX) + 80;
    const int32_t yRows = (fixedFloor(cosTable[angleY & kTableMask] * s.amplitudeY) + 100) * kPolarMapSize;
    sourceOffset[k] = x + yRows;
  }

  // Plasma. Map indices are linear: a column beyond the map's edge reads the
  // neighbouring map row; with these sources every index lies in map rows 59..379.
  const Rgb565* wall = wallPicture->pixels;
  const int32_t* distance = distanceMap.data();
  const int32_t* angle = angleMap.data();
  const int32_t timeScroll = 15 * time;
  for (int32_t y = kPlasmaFirstRow; y < kPlasmaFirstRow + kPlasmaRows; ++y) {
    const int32_t* d0 = distance + y * kPolarMapSize + sourceOffset[0];
    const int32_t* d1 = distance + y * kPolarMapSize + sourceOffset[1];
    const int32_t* d2 = distance + y * kPolarMapSize + sourceOffset[2];
    const int32_t* d3 = distance + y * kPolarMapSize + sourceOffset[3];
    const int32_t* a3 = angle + y * kPolarMapSize + sourceOffset[3];
    Rgb565* row = pixels + y * kScreenWidth;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const int32_t v = (d0[x] + d1[x] + d2[x] + d3[x] - timeScroll) & 255;
      const int32_t u = (a3[x] - d3[x]) & 255;
      row[x] = wall[v * kWallSize + u];
    }
  }

  // Title, five rows lower and shifted by the shake.
  for (int32_t r = kTitleFirstRow; r <= kTitleLastRow; ++r) {
    const int32_t s = r * kTitleRowLength + kTitleFirstColumn;
    blendSpan(pixels + (r + kTitleDrop) * kScreenWidth + kTitleFirstColumn + shakeOffset, titlePicture->pixels + s,
              titleAlpha->pixels + s, kTitleColumns);
  }

  screen->dirtyTop = 48;
  screen->dirtyHeight = 143;
  // Bars over rows 0..48 and 190..238 (rows 49 and 239 stay as they were).
  if (screen->fullUpdate) paintBars(pixels, 49, kBandBottomLine, 49);
  paintFrameLines(pixels, kBandTopLine, kBandBottomLine);
}

}  // namespace virl
