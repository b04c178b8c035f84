// FlareScene: the scroll follows the song clock (one picture row per song row,
// row 60 at position 28 row 0, stopping at the picture's last screenful); the
// flares move one pixel per update along a direction that turns 100/65536 of a
// turn per update.
#include "scenes/scene_pictures.h"
#include "scenes/flare_scene.h"

#include <cstring>

#include "3d/fixed.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/flare_sprite.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kBackgroundPath = kBorgPicture.path;
static_assert(kBorgPicture.minWidth == kScreenWidth && kBorgPicture.minHeight >= kScreenHeight,
              "the background is copied in whole screen rows");
constexpr int32_t kScrollOrigin = 3524;  // song rows before picture row 0: position 28 row 0 shows row 60
constexpr uint32_t kTurnPerUpdate = 100;

}  // namespace

FlareScene::FlareScene() {
  backgroundPicture = std::make_unique<Image>(kBackgroundPath);
  requireSize(*backgroundPicture, kBackgroundPath, kBorgPicture.minWidth, kBorgPicture.minHeight);
  flare = std::make_unique<Image>(kFlarePath);
  requireSize(*flare, kFlarePath, kFlareSize, kFlareSize);
  flareStamp = std::make_unique<FlareStamp>(flare->pixels);
  for (FlareSprite& f : flares) {
    const int32_t m = demoRand() % 128;
    f.x = toFixed(demoRand() % 280 + 20);  // 20.0..299.0
    f.y = toFixed(demoRand() % 200 + 20);  // 20.0..219.0
    const int32_t q = (m + 128) >> 2;     // 32..63
    f.colour = 0xF800 | (q << 5) | (q >> 2);
    f.angle = demoRand() % 65535;
  }
}

void FlareScene::update(uint32_t) {
  const SongClock* clock = SongClock::instance();
  const int32_t lastRow = backgroundPicture->height - kScreenHeight;
  int32_t row = clock->position() * 128 + clock->row() - kScrollOrigin;
  if (row > lastRow) row = lastRow;
  // Never negative inside the scene's slot; before it the picture stays at its top.
  if (row < 0) row = 0;
  scrollRow = row;

  for (FlareSprite& f : flares) {
    const int32_t a = f.angle & kTableMask;
    f.x = wrapAdd(f.x, sinTable[a]);
    f.y = wrapAdd(f.y, cosTable[a]);
    f.angle = static_cast<int32_t>(static_cast<uint32_t>(f.angle) + kTurnPerUpdate);
  }
}

void FlareScene::render() {
  Screen* screen = Screen::instance();
  screen->dirtyTop = 0;
  screen->dirtyHeight = kScreenHeight;
  Rgb565* pixels = screen->pixels;
  std::memcpy(pixels, backgroundPicture->pixels + scrollRow * kScreenWidth,
              kScreenPixels * sizeof(Rgb565));
  for (const FlareSprite& f : flares) flareStamp->add(pixels, fixedFloor(f.x), fixedFloor(f.y), static_cast<Rgb565>(f.colour));
}

}  // namespace virl
