// FlowerScene: the camera orbits at 1.5 units, one turn in about 131 updates;
// particles step by 10000/65536 of their velocity per update and lose 550 of
// vertical velocity per update; the background pans 900 Fixed units per ms of
// scene time up to column 319.
#include "scenes/scene_meshes.h"
#include "scenes/scene_pictures.h"
#include "scenes/flower_scene.h"

#include <algorithm>

#include "3d/fixed.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/flare_sprite.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kFlowerPicturePath = kFlowerPicture.path;
constexpr const char* kBackgroundPath = kDuskPicture.path;
constexpr int32_t kTextureSize = 256;       // the flower picture is read as 256x256 texels
constexpr int32_t kBackgroundWidth = kDuskPicture.minWidth;  // row length of the background picture
static_assert(kFlowerPicture.minWidth >= kTextureSize && kFlowerPicture.minHeight >= kTextureSize);
static_assert(kDuskPicture.minHeight >= kScreenHeight);
constexpr Fixed kLift = 35000;              // both meshes start about 0.534 up their Y axis

constexpr int32_t kOrbitStep = 500;
constexpr int32_t kSwayStep = 200;
constexpr Fixed kOrbitRadius = 0x18000;   // 1.5
constexpr Fixed kSwayAmplitude = 2000;    // Angle units
constexpr int32_t kQuarterTurn = 0x4000;
constexpr Fixed kVelocityScale = 10000;   // of 65536 per update
constexpr int32_t kGravity = 550;
constexpr uint32_t kScrollPerMs = 900;
constexpr uint32_t kScrollMax = 0x13F0000;  // 319.0
constexpr Fixed kFlowerDepthClear = 0x1E0000;  // 30.0
constexpr int32_t kBurstNote = 1;


}  // namespace

FlowerScene::FlowerScene() {
  flowerPicture = std::make_unique<Image>(kFlowerPicturePath);
  requireSize(*flowerPicture, kFlowerPicturePath, kFlowerPicture.minWidth, kFlowerPicture.minHeight);
  flowerMesh = std::make_unique<Mesh>(kFlowerMesh.path, flowerPicture.get(), flowerPicture.get(),
                                      kFlowerMesh.vertices, kFlowerMesh.faces, kFlowerMesh.texCoords);
  flare = std::make_unique<Image>(kFlarePath);
  requireSize(*flare, kFlarePath, kFlareSize, kFlareSize);
  particles = std::make_unique<ParticleMesh>(kFlowerParticleCount);
  particles->texture = flare.get();
  for (int32_t i = 0; i < kFlowerParticleCount; ++i) {
    const int32_t v = demoRand() % 64;
    // Full red, green 48..63, blue 16..31: warm yellow-white to white.
    particles->colours[i] =
        static_cast<Rgb565>(0xF800 | (((v + 192) >> 2) << 5) | ((2 * v + 128) >> 3));
    particles->alive[i] = 0;
    particles->velocities[i] = Vector3{};
    Vertex& p = particles->vertices[i];
    p.x = p.y = p.z = 0;
  }
  flowerMesh->move(0, kLift, 0);
  particles->move(0, kLift, 0);
  orbitAngle = 0;
  nextParticle = 0;
  swayPhase = 0;
  scroll = 0;
  started = false;
  backgroundPicture = std::make_unique<Image>(kBackgroundPath);
  requireSize(*backgroundPicture, kBackgroundPath, kBackgroundWidth, kDuskPicture.minHeight);
}

void FlowerScene::update(uint32_t elapsedMs) {
  if (!started) {
    started = true;
    startMs = elapsedMs;
  }
  orbitAngle = (orbitAngle + kOrbitStep) & kTableMask;

  // The flower's origin stays 1.5 units straight ahead while the camera circles it.
  Camera& camera = *Screen::instance()->camera;
  camera.angleX = 0;
  camera.angleY = -kQuarterTurn - orbitAngle;
  camera.angleZ = 0;
  camera.x = fixedMul(cosTable[orbitAngle], kOrbitRadius);
  camera.y = 0;
  camera.z = fixedMul(sinTable[orbitAngle], kOrbitRadius);

  swayPhase = wrapAdd(swayPhase, kSwayStep);
  flowerMesh->angleX = kQuarterTurn;
  flowerMesh->angleY = 0;
  flowerMesh->angleZ = fixedMul(kSwayAmplitude, sinTable[swayPhase & kTableMask]);
  particles->angleX = kQuarterTurn;
  particles->angleY = 0;
  particles->angleZ = 0;

  moveParticles();
  // Every frame that finds the note spawns, also on consecutive frames.
  if (SongClock::instance()->triggered(kBurstNote)) spawnBurst();

  camera.update();
  particles->transform();
  flowerMesh->transform();

  const uint64_t sceneMs = elapsedMs - startMs;
  scroll = static_cast<int32_t>(std::min<uint64_t>(sceneMs * kScrollPerMs, kScrollMax));
}

void FlowerScene::moveParticles() {
  for (int32_t i = 0; i < kFlowerParticleCount; ++i) {
    if (particles->alive[i] != 1) continue;
    Vertex& p = particles->vertices[i];
    Vector3& v = particles->velocities[i];
    // The step uses the velocity from before this update's gravity.
    p.x = wrapAdd(p.x, fixedMul(v.x, kVelocityScale));
    p.y = wrapAdd(p.y, fixedMul(v.y, kVelocityScale));
    p.z = wrapAdd(p.z, fixedMul(v.z, kVelocityScale));
    v.z = wrapSub(v.z, kGravity);
  }
}

void FlowerScene::spawnBurst() {
  for (int32_t n = 0; n < kFlowerBurstSize; ++n) {
    nextParticle = (nextParticle + 1) % kFlowerParticleCount;  // reuses the oldest slot
    particles->alive[nextParticle] = 1;
    Vertex& p = particles->vertices[nextParticle];
    p.x = demoRand() % 600 - 300;
    p.y = demoRand() % 600 - 300;
    p.z = demoRand() % 600 - 300;
    Vector3& v = particles->velocities[nextParticle];
    v.x = demoRand() % 6000 - 3000;
    v.y = demoRand() % 6000 - 3000;
    v.z = demoRand() % 3000 + 20000;
  }
}

void FlowerScene::render() {
  Screen* screen = Screen::instance();
  Rgb565* pixels = screen->pixels;
  const int32_t column = fixedFloor(scroll);  // 0..319
  const Rgb565* background = backgroundPicture->pixels;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* source = background + y * kBackgroundWidth + column;
    std::copy(source, source + kScreenWidth, pixels + y * kScreenWidth);
  }
  screen->dirtyTop = 0;
  screen->dirtyHeight = kScreenHeight;
  screen->clearDepth(kFlowerDepthClear);
  flowerMesh->drawTextured();
  particles->draw();
}

}  // namespace virl
