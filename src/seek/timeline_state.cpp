// The field list of a timeline point, written once as a visit that the saving
// and the restoring side both run.
#include "seek/timeline_state.h"

#include <cstring>
#include <type_traits>

#include "driver/demo_main.h"
#include "base/random.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

// Appends each visited field's bytes.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& bytes) : bytes(bytes) { bytes.clear(); }
  template <class T>
  void span(const T* data, size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0) return;  // an empty array may have no storage at all
    const size_t at = bytes.size();
    bytes.resize(at + count * sizeof(T));
    std::memcpy(bytes.data() + at, data, count * sizeof(T));
  }

 private:
  std::vector<uint8_t>& bytes;
};

// Copies each visited field back in the same order.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
  template <class T>
  void span(T* data, size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0) return;
    std::memcpy(data, bytes.data() + at, count * sizeof(T));
    at += count * sizeof(T);
  }

 private:
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

template <class Io, class T>
void field(Io& io, T& value) {
  io.span(&value, 1);
}

template <class Io, class T>
void elements(Io& io, std::vector<T>& values) {
  io.span(values.data(), values.size());
}

// A mesh's moving state: placement, rotation, the vertices with their turned
// normals, the projection and the clip window; the particle mesh moves its
// vertices too. Faces and texture coordinates are visited as well: they are
// small, and nothing then depends on which of them a scene might change.
template <class Io>
void visitMesh(Io& io, Mesh& mesh) {
  field(io, mesh.matrix);
  field(io, mesh.angleX);
  field(io, mesh.angleY);
  field(io, mesh.angleZ);
  field(io, mesh.posX);
  field(io, mesh.posY);
  field(io, mesh.posZ);
  elements(io, mesh.vertices);
  elements(io, mesh.faces);
  elements(io, mesh.texCoords);
  elements(io, mesh.texFaces);
  field(io, mesh.vertexCount);
  field(io, mesh.faceCount);
  field(io, mesh.texCoordCount);
  field(io, mesh.clipRight);
  field(io, mesh.clipLeft);
  field(io, mesh.clipBottom);
  field(io, mesh.clipTop);
  elements(io, mesh.projX);
  elements(io, mesh.projY);
  elements(io, mesh.projZ);
  field(io, mesh.focalLength);
  field(io, mesh.noNormals);
}

template <class Io>
void visitScenes(Io& io, SceneSet& scenes) {
  if (TitleScene* s = scenes.title.get()) {
    field(io, s->time);
    field(io, s->noteState);
    field(io, s->previousNoteState);
    field(io, s->shakePhase);
    field(io, s->shakeAmplitude);
    field(io, s->shakeOffset);
  }
  if (SpiderScene* s = scenes.spider.get()) {
    if (s->spider) visitMesh(io, *s->spider);
    field(io, s->noteState);
    field(io, s->previousNoteState);
    field(io, s->pulseStarted);
    field(io, s->pulse);
    field(io, s->logoJitter);
  }
  if (FlowerScene* s = scenes.flower.get()) {
    if (s->flowerMesh) visitMesh(io, *s->flowerMesh);
    if (ParticleMesh* p = s->particles.get()) {
      visitMesh(io, *p);
      elements(io, p->colours);
      elements(io, p->alive);
      elements(io, p->velocities);
    }
    field(io, s->swayPhase);
    field(io, s->scroll);
    field(io, s->started);
    field(io, s->startMs);
    field(io, s->orbitAngle);
    field(io, s->nextParticle);
  }
  if (GreetsScene* s = scenes.greets.get()) {
    for (auto& cube : s->cubes)
      if (cube) visitMesh(io, *cube);
    field(io, s->cellColour);
    field(io, s->cellX);
    field(io, s->cellY);
    field(io, s->slideX);
    field(io, s->entryY);
    field(io, s->scroll);
    field(io, s->previousScroll);
    field(io, s->started);
    field(io, s->startMs);
  }
  if (FeedbackScene* s = scenes.feedback.get()) {
    io.span(s->bufferA.get(), kFeedbackPixels);
    io.span(s->bufferB.get(), kFeedbackPixels);
    field(io, s->frontIsA);
    field(io, s->frameCount);
    field(io, s->sparks);
  }
  if (LogoOverlayScene* s = scenes.logoOverlay.get()) {
    field(io, s->time);
    io.span(s->burstTexture.get(), 256 * 256);
    field(io, s->burst1X);
    field(io, s->burst1Y);
    field(io, s->burst1Phase);
    field(io, s->burst2X);
    field(io, s->burst2Y);
    field(io, s->burst2Phase);
  }
  if (FlareScene* s = scenes.flare.get()) {
    field(io, s->scrollRow);
    field(io, s->flares);
  }
  if (CreditsScene* s = scenes.credits.get()) {
    field(io, s->credits);
    field(io, s->currentCredit);
    field(io, s->particles);
    field(io, s->spawnIndex);
  }
}

template <class Io>
void visitProduction(Io& io, Production& production) {
  uint32_t randState = demoRandState();
  field(io, randState);
  demoSrand(randState);  // unchanged when saving; the saved state when restoring

  SongClock* clock = SongClock::instance();
  field(io, clock->currentRow);
  field(io, clock->currentPosition);
  field(io, clock->previousRow);
  field(io, clock->previousPosition);

  FrameScheduler& scheduler = *production.scheduler;
  field(io, scheduler.songMs);
  field(io, scheduler.sceneMask);
  field(io, scheduler.noiseBrightness);

  Screen* screen = Screen::instance();
  io.span(screen->pixels, kScreenPixels);
  field(io, screen->depth);
  field(io, screen->dirtyTop);
  field(io, screen->dirtyHeight);
  field(io, screen->fullUpdate);
  if (screen->camera) field(io, *screen->camera);

  visitScenes(io, production.scenes);
}

}  // namespace

void TimelineState::save(Production& production, std::vector<Rgb565>* shown) {
  Writer writer(bytes);
  visitProduction(writer, production);
  if (shown) writer.span(shown->data(), shown->size());
}

void TimelineState::restore(Production& production, std::vector<Rgb565>* shown) const {
  Reader reader(bytes);
  visitProduction(reader, production);
  if (shown) reader.span(shown->data(), shown->size());
}

}  // namespace virl
