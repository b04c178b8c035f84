// A timeline point as bytes: one visit of the production's moving state that
// the saving and the restoring side both run.
#include "seek/timeline_state.h"

#include <cstring>
#include <type_traits>

#include "base/moving_state.h"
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
  void whole(T& value) {
    static_assert(kWholeCopy<T>);
    span(&value, 1);
  }
  template <class T>
  void elements(std::vector<T>& values) {
    span(values.data(), values.size());
  }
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
  void whole(T& value) {
    static_assert(kWholeCopy<T>);
    span(&value, 1);
  }
  template <class T>
  void elements(std::vector<T>& values) {
    span(values.data(), values.size());
  }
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

// Everything a frame reads and changes, visited in one order by both sides:
// the random sequence, the song clock, the scheduler, the screen and camera,
// then every scene in the table's order. Each class says what it holds
// (visitMoving, beside its tripwire).
template <class Io>
void visitProduction(Io& io, Production& production) {
  uint32_t randState = demoRandState();
  io.whole(randState);
  demoSrand(randState);  // unchanged when saving; the saved state when restoring

  SongClock::instance()->visitMoving(io);
  production.scheduler->visitMoving(io);
  Screen::instance()->visitMoving(io);
  production.scenes.forEach([&io](auto& scene) { scene.visitMoving(io); });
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
