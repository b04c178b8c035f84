// SpiderScene: logo face (positions 0..3) and spider face (later); see the header.
#include "scenes/scene_meshes.h"
#include "scenes/scene_pictures.h"
#include "scenes/spider_scene.h"

#include "3d/mesh.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scenes/alpha_blend.h"
#include "scenes/letterbox.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kEnvPath = kEnvPicture.path;
constexpr const char* kLogoPath = kLogoPicture.path;
constexpr const char* kLogoAlphaPath = kLogoAlphaPicture.path;

constexpr int32_t kTextureSize = 256;  // the environment map is read as 256x256 texels
constexpr int32_t kLogoRowLength = kLogoPicture.minWidth;
constexpr int32_t kLogoRows = kLogoPicture.minHeight;  // rows up to 188 are read
// The margins leave room for the row jitter: a shift of -5 starts the span at column 10, and +10
// ends it at 15 + 294 + 10 = 319, the last screen column.
constexpr int32_t kLogoFirstColumn = 15;
constexpr int32_t kLogoColumns = 295;  // columns 15..309
static_assert(kEnvPicture.minWidth >= kTextureSize && kEnvPicture.minHeight >= kTextureSize);
static_assert(kLogoAlphaPicture.minWidth == kLogoRowLength && kLogoAlphaPicture.minHeight >= kLogoRows);
static_assert(kLogoFirstColumn + kLogoColumns <= kLogoRowLength);

constexpr int32_t kLastLogoPosition = 3;
constexpr int32_t kJitterNote = 11;
constexpr int32_t kNoteOff = 254;
constexpr int32_t kLungeNote = 1;

// Has to stay a multiple of kPulseStep, because the countdown in update stops only once pulse is
// no longer above 0: 30000, 20000, 10000, 0.
constexpr Fixed kPulseStart = 30000;
constexpr Fixed kPulseStep = 10000;
constexpr Fixed kSpiderDistance = 0x18000;  // 1.5 units in front of the camera
constexpr Fixed kSpiderDepthClear = 0x1E0000;  // 30.0
constexpr int32_t kLowerBarFirstRow = 191;

}  // namespace

SpiderScene::SpiderScene() {
  envPicture = std::make_unique<Image>(kEnvPath);
  requireSize(*envPicture, kEnvPath, kEnvPicture.minWidth, kEnvPicture.minHeight);
  logoPicture = std::make_unique<Image>(kLogoPath);
  requireSize(*logoPicture, kLogoPath, kLogoRowLength, kLogoRows);
  logoAlpha = std::make_unique<Image>(kLogoAlphaPath);
  requireSize(*logoAlpha, kLogoAlphaPath, kLogoRowLength, kLogoRows);
  spider = std::make_unique<Mesh>(kSpiderMesh.path, envPicture.get(), envPicture.get(), kSpiderMesh.vertices,
                                  kSpiderMesh.faces, kSpiderMesh.texCoords);
}

// Defined here because the header only forward-declares Image, and unique_ptr needs the complete
// type to delete it. Members go in reverse order, so the spider is destroyed before the pictures
// it was given.
SpiderScene::~SpiderScene() = default;

void SpiderScene::update(uint32_t) {
  const SongClock* clock = SongClock::instance();
  // During the logo positions only the jitter flag changes; the return leaves pulse, note states,
  // camera and mesh as they were.
  if (clock->position() <= kLastLogoPosition) {
    if (clock->triggered(kJitterNote)) logoJitter = true;
    if (clock->triggered(kNoteOff)) logoJitter = false;  // both in one window: off
    return;
  }

  previousNoteState = noteState;
  noteState = clock->triggered(kLungeNote);
  if (noteState && !previousNoteState) {  // rising edge only
    pulseStarted = true;
    pulse = kPulseStart;
  } else {
    // Also reached while the note is still seen in a following update, so a held note neither
    // restarts the lunge nor stops its decay.
    pulseStarted = false;
    if (pulse > 0) pulse -= kPulseStep;
  }

  Camera& camera = *Screen::instance()->camera;
  camera.angleX = 0;
  camera.angleY = -0x4000;
  camera.angleZ = 0;
  // 64-bit because the product with a 16.16 table value overflows 32 bits: 98304 * 65536 is about
  // 6.4e9. At the note the distance is 98304 - 30000 = 68304, then 78304, 88304 and 98304 again.
  const int64_t distance = kSpiderDistance - pulse;
  camera.x = static_cast<Fixed>(fixedFloor(distance * cosTable[0]));
  camera.y = 0;
  camera.z = static_cast<Fixed>(fixedFloor(distance * sinTable[0]));

  spider->angleX = wrapAdd(spider->angleX, 120);
  // pulseStarted holds for a single update, so the extra 10000 is added once per note.
  spider->angleY = wrapAdd(spider->angleY, pulseStarted ? 400 + 10000 : 400);
  spider->angleZ = 0;
  // The camera comes first so that the spider is projected from this update's position.
  camera.update();
  spider->transform();
}

void SpiderScene::render() {
  const SongClock* clock = SongClock::instance();
  if (clock->position() > kLastLogoPosition) {
    renderSpider();
  } else {
    renderLogo(openingBarHeight(clock->position(), clock->row()));
  }
}

void SpiderScene::renderSpider() {
  Screen* screen = Screen::instance();
  screen->clearDepth(kSpiderDepthClear);
  // Bars outside the band; FeedbackScene's lines on rows 50 and 190 stay.
  paintBars(screen->pixels, kBandTopLine, kLowerBarFirstRow, kScreenHeight - kLowerBarFirstRow);
  spider->drawTextured();
  screen->dirtyTop = 0;
  screen->dirtyHeight = kScreenHeight;
}

void SpiderScene::renderLogo(int32_t barHeight) {
  // The dirty band and the bars are FeedbackScene's of this frame.
  Rgb565* pixels = Screen::instance()->pixels;
  const Rgb565* logo = logoPicture->pixels;
  const Rgb565* alpha = logoAlpha->pixels;
  // The last row, 238 - barHeight, must stay below kLogoRows, so barHeight has to be at least 50
  // (rows 51..188); from 119 up the loop draws nothing.
  for (int32_t y = barHeight + 1; y <= 238 - barHeight; ++y) {
    const int32_t j = y * kLogoRowLength + kLogoFirstColumn;
    int32_t k = y * kScreenWidth + kLogoFirstColumn;
    // Only the screen index moves; picture and opacity keep sharing j, so they stay aligned.
    if (logoJitter) k += (demoRand() & 15) - 5;  // -5..+10 pixels, one draw per row
    blendSpan(pixels + k, logo + j, alpha + j, kLogoColumns);
  }
}

}  // namespace virl
