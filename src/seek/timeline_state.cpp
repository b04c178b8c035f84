// A timeline point as bytes: one visit of the production's moving state that
// the saving and the restoring side both run. Every class says itself what it
// holds (visitMoving, beside its size tripwire); this file only walks them.
#include "seek/timeline_state.h"

#include <cstring>
#include <type_traits>

#include "base/moving_state.h"
#include "base/random.h"
#include "driver/demo_main.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

const char* leftOutLabel = nullptr;  // the mutation check's one left-out item, or none

bool isLeftOut(const char* label) { return leftOutLabel && std::strcmp(label, leftOutLabel) == 0; }

// Copies each visited item's bytes between the production and the saved bytes:
// Save appends them, Restore reads them back in the same order.
enum class Direction { Save, Restore };

template <Direction direction>
class Copier {
 public:
  using Bytes = std::conditional_t<direction == Direction::Save, std::vector<uint8_t>, const std::vector<uint8_t>>;
  explicit Copier(Bytes& bytes) : bytes(bytes) {
    if constexpr (direction == Direction::Save) bytes.clear();
  }

  template <class T>
  void whole(T& value, const char* label) {
    static_assert(kWholeCopy<T>, "a struct copied whole has no padding and no pointers to own");
    span(&value, 1, label);
  }
  template <class T>
  void elements(std::vector<T>& values, const char* label) {
    span(values.data(), values.size(), label);
  }
  template <class T>
  void span(T* data, size_t count, const char* label) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0 || isLeftOut(label)) return;  // an empty array may have no storage at all
    const size_t size = count * sizeof(T);
    if constexpr (direction == Direction::Save) {
      bytes.resize(at + size);
      std::memcpy(bytes.data() + at, data, size);
    } else {
      std::memcpy(data, bytes.data() + at, size);
    }
    at += size;
  }

 private:
  Bytes& bytes;
  size_t at = 0;
};

// Everything a frame reads and changes: the random sequence, the song clock,
// the scheduler, the screen and camera, then every scene in the table's order
// with its meshes.
template <class Io>
void visitProduction(Io& io, Production& production) {
  uint32_t randState = demoRandState();
  io.whole(randState, "rand");
  demoSrand(randState);  // unchanged when saving; the saved state when restoring

  SongClock::instance()->visitMoving(io);
  production.scheduler->visitMoving(io);
  Screen::instance()->visitMoving(io);
  production.scenes.forEach([&io](auto& scene) { scene.visitMoving(io); });
}

}  // namespace

void TimelineState::save(Production& production, std::vector<Rgb565>* shown) {
  Copier<Direction::Save> writer(bytes);
  visitProduction(writer, production);
  if (shown) writer.span(shown->data(), shown->size(), "shown");
}

void TimelineState::restore(Production& production, std::vector<Rgb565>* shown) const {
  Copier<Direction::Restore> reader(bytes);
  visitProduction(reader, production);
  if (shown) reader.span(shown->data(), shown->size(), "shown");
}

void TimelineState::leaveOut(const char* label) { leftOutLabel = label; }

}  // namespace virl
