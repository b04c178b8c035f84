// Scene construction and destruction in the table's order.
#include "driver/scene_set.h"

namespace virl {

void SceneSet::construct(void (*onStep)()) {
  size_t built = 0;
  std::apply(
      [&](auto&... slot) {
        // A step after every scene but the last; the comma fold keeps row order.
        ((slot = std::make_unique<typename std::decay_t<decltype(slot)>::element_type>(),
          ++built < kSceneCount && onStep ? onStep() : void()),
         ...);
      },
      slots);
}

void SceneSet::destroy() {
  std::apply([](auto&... slot) { (slot.reset(), ...); }, slots);
}

}  // namespace virl
