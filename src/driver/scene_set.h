// The eight scenes, listed once. Each row of SceneTable names a scene class,
// the SceneMask bit that shows it and its place in a frame's update and
// render order (both run in that order: Greets, LogoOverlay, Flare, Credits,
// Feedback, Spider, Flower, Title). The rows stand in construction order,
// Title, Spider, Flower, Greets, Feedback, LogoOverlay, Flare, Credits, which
// the random sequence depends on; destruction follows it too. Every scene
// class says itself what a saved point copies of it (visitMoving), so a new
// scene is its own files plus one row here.
// SceneSet owns one slot per row, from construction to destruction.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

#include "driver/scene_mask.h"
#include "scenes/credits_scene.h"
#include "scenes/feedback_scene.h"
#include "scenes/flare_scene.h"
#include "scenes/flower_scene.h"
#include "scenes/greets_scene.h"
#include "scenes/logo_overlay_scene.h"
#include "scenes/spider_scene.h"
#include "scenes/title_scene.h"

namespace virl {

template <class SceneClass, int32_t MaskBit, size_t DrawPlace>
struct SceneRow {
  using Scene = SceneClass;
  static constexpr int32_t mask = MaskBit;
  static constexpr size_t drawPlace = DrawPlace;  // 0 updates and renders first
};

using SceneTable = std::tuple<                             // construction order
    SceneRow<TitleScene, kMaskTitle, 7>,                   //
    SceneRow<SpiderScene, kMaskFeedbackSpider, 5>,         // drawn over the feedback band
    SceneRow<FlowerScene, kMaskFlower, 6>,                 //
    SceneRow<GreetsScene, kMaskGreets, 0>,                 //
    SceneRow<FeedbackScene, kMaskFeedbackSpider, 4>,       //
    SceneRow<LogoOverlayScene, kMaskLogoOverlay, 1>,       //
    SceneRow<FlareScene, kMaskFlare, 2>,                   //
    SceneRow<CreditsScene, kMaskCredits, 3>>;              //

constexpr size_t kSceneCount = std::tuple_size_v<SceneTable>;

namespace scene_table_detail {
template <class Rows>
struct Slots;
template <class... Rows>
struct Slots<std::tuple<Rows...>> {
  using type = std::tuple<std::unique_ptr<typename Rows::Scene>...>;
};
// The row index at each draw place.
template <size_t... Row>
constexpr std::array<size_t, kSceneCount> drawSequence(std::index_sequence<Row...>) {
  std::array<size_t, kSceneCount> sequence{};
  for (size_t& entry : sequence) entry = kSceneCount;  // not yet taken
  ((sequence[std::tuple_element_t<Row, SceneTable>::drawPlace] = Row), ...);
  return sequence;
}
}  // namespace scene_table_detail

// Row indices in update and render order.
constexpr std::array<size_t, kSceneCount> kDrawSequence =
    scene_table_detail::drawSequence(std::make_index_sequence<kSceneCount>{});
static_assert([] {
  for (size_t row : kDrawSequence)
    if (row >= kSceneCount) return false;
  return true;
}(), "every draw place is taken exactly once");

struct SceneSet {
  typename scene_table_detail::Slots<SceneTable>::type slots;  // one per row, null until constructed

  // The scene of class S, or null before construction and after destruction.
  template <class S>
  S* get() const {
    return std::get<std::unique_ptr<S>>(slots).get();
  }

  // Constructs the scenes in row order, calling onStep between each two.
  void construct(void (*onStep)());
  // Destroys the scenes in row order.
  void destroy();

  // Calls visit(scene) for every constructed scene in construction order.
  template <class Visit>
  void forEach(Visit&& visit) {
    std::apply([&](auto&... slot) { ((slot ? visit(*slot) : void()), ...); }, slots);
  }

  // Updates, then renders, the constructed scenes whose bit is in mask, in draw order.
  void update(int32_t mask, uint32_t songMs) { inDrawOrder(mask, [songMs](auto& scene) { scene.update(songMs); }); }
  void render(int32_t mask) { inDrawOrder(mask, [](auto& scene) { scene.render(); }); }

 private:
  template <class Call>
  void inDrawOrder(int32_t mask, Call&& call) {
    [&]<size_t... Place>(std::index_sequence<Place...>) {
      (callRow<kDrawSequence[Place]>(mask, call), ...);
    }(std::make_index_sequence<kSceneCount>{});
  }
  template <size_t Row, class Call>
  void callRow(int32_t mask, Call& call) {
    auto& slot = std::get<Row>(slots);
    if ((mask & std::tuple_element_t<Row, SceneTable>::mask) && slot) call(*slot);
  }
};

}  // namespace virl
