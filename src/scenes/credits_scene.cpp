// CreditsScene: each credit's progress grows with song time (32 units per ms,
// plus 512 per ms once it has passed 80000), hands over to the next credit
// between 25.0 and 30.0, and the picture is drawn by nearest-neighbour scaling
// with one accumulated step per pixel. The flares respawn at the centre when
// they leave the box 0..303.0 x 30.0..203.0 (bounds inclusive).
#include "scenes/scene_pictures.h"
#include "scenes/credits_scene.h"

#include <algorithm>
#include <iterator>

#include "3d/fixed.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/alpha_blend.h"
#include "scenes/flare_sprite.h"
#include "scenes/letterbox.h"
#include "scenes/overlay_blend.h"

namespace virl {
namespace {

static_assert(std::size(kCreditPictures) == kCreditCount && std::size(kCreditAlphaPictures) == kCreditCount);
constexpr int32_t kPictureWidth = kCreditPictures[0].minWidth;  // row length of the credit pictures
constexpr int32_t kPictureRows = kCreditPictures[0].minHeight;  // rows sampled: screen row 239 is never covered
static_assert([] {
  for (int32_t k = 0; k < kCreditCount; ++k)
    for (const PictureNeed& need : {kCreditPictures[k], kCreditAlphaPictures[k]})
      if (need.minWidth != kPictureWidth || need.minHeight != kPictureRows) return false;
  return true;
}(), "every credit picture is read with one row length and row count");

constexpr int32_t kBoostThreshold = 80000;     // about 1.22
constexpr int32_t kGrowthPerMs = 32;
constexpr int32_t kBoostGrowthPerMs = 512;
constexpr int32_t kHandOverFirst = 1638401;    // just above 25.0
constexpr int32_t kHandOverLast = 1966079;     // just below 30.0
constexpr int32_t kLastDrawnProgress = 1638399;
constexpr int32_t kHandOverProgress = 30000;   // the next credit starts this large

constexpr Rgb565 kBandColour = 0x3028;  // red 6, green 1, blue 8

constexpr int32_t kCentreX = toFixed(160);
constexpr int32_t kCentreY = toFixed(120);
constexpr int32_t kBoxRight = toFixed(303);
constexpr int32_t kBoxTop = toFixed(30);
constexpr int32_t kBoxBottom = toFixed(203);
constexpr Fixed kSpeedGrowth = 68000;    // x 1.0376 per update

// Picture origin for a scale: keeps the picture's centre (160, 120) on the screen centre.
void placeCentred(CreditRecord& r, int32_t progress) {
  r.left = wrapSub(kCentreX, static_cast<int32_t>(160u * static_cast<uint32_t>(progress)));
  r.top = wrapSub(kCentreY, static_cast<int32_t>(120u * static_cast<uint32_t>(progress)));
  r.step = progress;
}

// A new random flight out of the centre: speed 0..0.5, either sign, any direction.
void launch(FlareParticle& p) {
  p.x = kCentreX;
  p.y = kCentreY;
  p.speed = demoRand() & 0xFFFF;
  if (demoRand() % 100 > 50) p.speed = -p.speed;
  p.angle = demoRand() % 65535;
}

// The run [first, end) of the count screen positions whose source position
// start + n * step (Fixed, step > 0) lies in 0 <= position < limit whole pixels.
void sampledRun(int32_t start, int32_t step, int32_t count, int32_t limit, int32_t& first, int32_t& end) {
  const int64_t limitFixed = toFixed(static_cast<int64_t>(limit));
  int64_t position = start;
  first = 0;
  while (first < count && position < 0) {
    ++first;
    position += step;
  }
  end = first;
  while (end < count && position >= 0 && position < limitFixed) {
    ++end;
    position += step;
  }
}

// The first screen position n >= 0 whose source position start + n * step
// (Fixed, step > 0) reaches the whole source column `column`.
int32_t firstReaching(int32_t column, int32_t start, int32_t step) {
  const int64_t distance = toFixed(static_cast<int64_t>(column)) - start;
  if (distance <= 0) return 0;
  const int64_t n = (distance + step - 1) / step;  // rounded up
  return n > kScreenWidth ? kScreenWidth : static_cast<int32_t>(n);
}

// Where each sampled row of an opacity picture has pixels above opacity 0.
void findOpaqueSpans(const Image& alpha, std::vector<OpaqueSpan>& spans) {
  spans.assign(kPictureRows, OpaqueSpan{});
  for (int32_t y = 0; y < kPictureRows; ++y) {
    const Rgb565* row = alpha.pixels + y * kPictureWidth;
    int32_t first = kPictureWidth, end = 0;
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      if (opacityOf(row[x]) == 0) continue;
      if (x < first) first = x;
      end = x + 1;
    }
    spans[y] = OpaqueSpan{first, end};
  }
}


}  // namespace

CreditsScene::CreditsScene() {
  flare = std::make_unique<Image>(kFlarePath);
  requireSize(*flare, kFlarePath, kFlareSize, kFlareSize);
  flareStamp = std::make_unique<FlareStamp>(flare->pixels);
  for (int32_t k = 0; k < kCreditCount; ++k) {
    pictures[k] = std::make_unique<Image>(kCreditPictures[k].path);
    requireSize(*pictures[k], kCreditPictures[k].path, kPictureWidth, kPictureRows);
  }
  for (int32_t k = 0; k < kCreditCount; ++k) {
    alphas[k] = std::make_unique<Image>(kCreditAlphaPictures[k].path);
    requireSize(*alphas[k], kCreditAlphaPictures[k].path, kPictureWidth, kPictureRows);
  }
  for (int32_t k = 0; k < kCreditCount; ++k) findOpaqueSpans(*alphas[k], opaqueSpans[k]);
  for (int32_t k = 0; k < kCreditCount; ++k) {
    credits[k] = CreditRecord{};
    credits[k].picture = pictures[k].get();
    credits[k].alpha = alphas[k].get();
  }
  currentCredit = 0;
  for (FlareParticle& p : particles) {
    const int32_t m = demoRand() % 64;
    p.colour = static_cast<Rgb565>((31 << 11) | (((m + 192) >> 2) << 5) | ((2 * m + 128) >> 3));
    p.active = false;
    launch(p);
  }
  spawnIndex = 0;
}

void CreditsScene::update(uint32_t elapsedMs) {
  const int32_t nowMs = static_cast<int32_t>(elapsedMs);
  CreditRecord& r = credits[currentCredit];
  if (r.startMs == -1) r.startMs = nowMs;
  if (r.progress > kBoostThreshold) {
    if (r.boostStartMs == -1) r.boostStartMs = nowMs;
    r.boostTime = wrapSub(nowMs, r.boostStartMs);
  }
  r.progress = static_cast<int32_t>(static_cast<uint32_t>(wrapSub(nowMs, r.startMs)) * kGrowthPerMs +
                                    static_cast<uint32_t>(r.boostTime) * kBoostGrowthPerMs);
  placeCentred(r, r.progress);

  if (r.progress >= kHandOverFirst && r.progress <= kHandOverLast && currentCredit < kCreditCount - 1) {
    ++currentCredit;
    CreditRecord& next = credits[currentCredit];
    next.progress = kHandOverProgress;
    next.startMs = nowMs;
    // Rendered this frame before any update has placed it: place it as its progress implies.
    placeCentred(next, kHandOverProgress);
  }

  moveParticles();
  spawnIndex = (spawnIndex + 1) % kCreditFlareCount;
  particles[spawnIndex].active = true;
}

void CreditsScene::moveParticles() {
  for (FlareParticle& p : particles) {
    if (!p.active) continue;
    const int32_t a = p.angle & kTableMask;
    p.x = wrapAdd(p.x, fixedMul(p.speed, sinTable[a]));
    p.y = wrapAdd(p.y, fixedMul(p.speed, cosTable[a]));
    p.speed = fixedMul(p.speed, kSpeedGrowth);
    p.angle = wrapAdd(p.angle, 200);
    if (p.x < 0 || p.x > kBoxRight || p.y < kBoxTop || p.y > kBoxBottom) launch(p);
  }
}

void CreditsScene::render() {
  Screen* screen = Screen::instance();
  screen->dirtyTop = 0;
  screen->dirtyHeight = kScreenHeight;
  Rgb565* pixels = screen->pixels;

  fillRows(pixels, kBandTopLine, kBandBottomLine - kBandTopLine, kBandColour);
  for (const FlareParticle& p : particles)
    if (p.active) flareStamp->add(pixels, fixedFloor(p.x), fixedFloor(p.y), p.colour);
  // The bars also cover the flares that reached beyond the band.
  paintLetterbox(pixels, true);

  const CreditRecord& r = credits[currentCredit];
  if (r.progress >= 1 && r.progress <= kLastDrawnProgress) drawCredit(pixels);
}

void CreditsScene::drawCredit(Rgb565* pixels) const {
  const CreditRecord& r = credits[currentCredit];
  const Rgb565* picture = r.picture->pixels;
  const Rgb565* alpha = r.alpha->pixels;
  // Sampled rows 0 <= sy < 239.0 and columns 0 <= sx < 319.0. The step is
  // positive and the positions stay far from overflow for every drawn
  // progress, so each range is one run of screen rows or columns; finding the
  // runs first leaves the pixel loop without tests.
  const int32_t step = r.step;
  int32_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
  sampledRun(r.top, step, kPictureRows, kPictureRows, firstRow, endRow);
  sampledRun(r.left, step, kScreenWidth, kPictureWidth - 1, firstColumn, endColumn);
  // Within a row only the columns that sample the opacity picture's opaque
  // span can change; the rest would read opacity 0.
  const std::vector<OpaqueSpan>& spans = opaqueSpans[currentCredit];
  int32_t sy = r.top + firstRow * step;
  for (int32_t y = firstRow; y < endRow; ++y, sy += step) {
    const int32_t sourceY = fixedFloor(sy);
    const OpaqueSpan span = spans[static_cast<size_t>(sourceY)];
    if (span.first >= span.end) continue;
    const int32_t fromX = std::max(firstColumn, firstReaching(span.first, r.left, step));
    const int32_t toX = std::min(endColumn, firstReaching(span.end, r.left, step));
    const int32_t sourceRow = sourceY * kPictureWidth;
    Rgb565* out = pixels + y * kScreenWidth;
    int32_t sx = r.left + fromX * step;
    for (int32_t x = fromX; x < toX; ++x, sx += step) {
      const int32_t s = sourceRow + fixedFloor(sx);
      const uint32_t a = static_cast<uint32_t>(opacityOf(alpha[s]));
      if (a == 63) {
        out[x] = picture[s];
      } else if (a != 0) {
        out[x] = mixByOpacity(out[x], picture[s], a);
      }
    }
  }
}

}  // namespace virl
