// FlowerScene's pictures. flower.png is the flower's skin laid out in rows
// that follow the mesh from the pistil (top rows) over the petals' inner
// faces, the rim, the petals' backs and the calyx down to the stem (bottom
// rows); columns are the angle about the stem folded at 180 degrees, with the
// five petals' midribs at columns 255, 153 and 51. As the pistil's
// environment picture it reflects the same colours: gold and pink above,
// green below.
// kukkatausta.png is the wide dusk behind the flower: a star field, a violet
// to orange sky, a striped sun, two ranges of hills and a lime perspective
// grid, 640 columns so the scene can pan across 319 of them.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;

Colour flowerTexel(float x, float y) {
  const float u = x / 255.0f;  // folded angle: petal midribs at u = 1, 0.6, 0.2
  const float petal = 0.5f + 0.5f * std::cos(2 * kPi * (u - 1) / 0.4f);  // 1 on a midrib, 0 between
  const float veins = std::pow(std::fabs(std::cos(2 * kPi * (u - 1) / 0.4f * 6)), 6.0f);
  const float midrib = std::pow(petal, 40.0f);
  auto petalShade = [&](Colour c, float veinStrength) {
    c = scale(c, (0.72f + 0.28f * petal) * (1 - veins * veinStrength));
    return mix(c, rgb8(255, 236, 220), midrib * 0.35f);
  };
  if (y < 26) {  // pistil crown (environment-mapped: reflected by the pistil)
    return mix(rgb8(255, 252, 220), rgb8(255, 214, 80), y / 26);
  }
  if (y < 50) {  // stamens: gold dots on orange
    const float t = (y - 26) / 24;
    const float dots = 0.5f + 0.5f * std::cos(u * 2 * kPi * 12) * std::cos(t * 3 * kPi);
    return mix(mix(rgb8(250, 170, 30), rgb8(210, 90, 20), t), rgb8(255, 236, 110), dots * 0.6f);
  }
  if (y < 104) {  // petals' inner faces: gold at the floor, magenta, pink, peach at the rim
    const float t = (y - 50) / 54;
    const Colour c = ramp({rgb8(255, 170, 40), rgb8(150, 20, 90), rgb8(220, 40, 130), rgb8(255, 96, 140),
                           rgb8(255, 182, 140)},
                          t);
    return petalShade(c, 0.25f * t);
  }
  if (y < 128) {  // the rim's glow (between the rim's inner and outer rows)
    return mix(rgb8(255, 206, 170), rgb8(255, 230, 210), 1 - std::fabs(y - 116) / 12);
  }
  if (y < 180) {  // petals' backs: pale pink at the rim down to violet at the calyx
    const float t = (y - 128) / 52;
    const Colour c = ramp({rgb8(255, 170, 176), rgb8(248, 72, 150), rgb8(214, 40, 136), rgb8(160, 30, 124),
                           rgb8(116, 26, 112)},
                          t);
    return petalShade(c, 0.3f);
  }
  if (y < 196) {  // calyx: green sepals pointing up between the petals
    const float t = (y - 180) / 16;
    const float sepal = (1 - petal) > t * 0.8f ? 1.0f : 0.0f;
    const Colour green = mix(rgb8(110, 190, 40), rgb8(50, 120, 30), t);
    return sepal > 0 ? green : mix(rgb8(116, 26, 112), green, t);
  }
  // Stem: green with lengthwise stripes and a lighter side.
  const float stripe = std::pow(std::fabs(std::cos(u * 2 * kPi * 5)), 4.0f);
  return mix(mix(rgb8(40, 104, 26), rgb8(96, 180, 44), u), rgb8(150, 220, 80), stripe * 0.35f);
}

// Height of a hill range at column x: a sum of sines, fixed phases per range.
float hills(float x, float base, float amp, float phase) {
  return base - amp * (0.55f * std::sin(x * 0.011f + phase) + 0.3f * std::sin(x * 0.027f + 2 * phase) +
                       0.15f * std::sin(x * 0.061f + 3 * phase));
}

RgbPicture makeDusk() {
  constexpr int kW = virl::kDuskPicture.minWidth, kH = virl::kDuskPicture.minHeight;
  constexpr float kHorizon = 168.0f;
  constexpr float kSunX = 430.0f, kSunY = 112.0f, kSunR = 60.0f;
  Canvas canvas(kW, kH);
  canvas.shadeAll(3, [&](float x, float y) {
    if (y < kHorizon) {
      const float t = y / kHorizon;
      Colour c = ramp({rgb8(8, 4, 30), rgb8(28, 10, 70), rgb8(86, 22, 110), rgb8(178, 44, 110),
                       rgb8(250, 110, 70), rgb8(255, 170, 90)},
                      t);
      // Sun: peach to orange, cut by widening stripes in its lower half.
      const float sx = x - kSunX, sy = y - kSunY;
      const float sr = std::sqrt(sx * sx + sy * sy);
      if (sr < kSunR) {
        const float below = sy / kSunR;  // 0 at the sun's middle, 1 at its bottom
        const float stripe = std::fmod(y - kSunY + 100.0f, 8.0f);
        const bool cut = below > 0 && stripe < below * 5.0f;
        if (!cut) c = mix(rgb8(255, 240, 170), rgb8(255, 110, 40), clamp01((sy / kSunR + 1) / 2));
      }
      c = add(c, scale(rgb8(255, 120, 60), 0.35f * std::exp(-sr * sr / (2 * 110.0f * 110.0f))));
      // Far and near hills.
      if (y > hills(x, 150, 14, 1.3f)) c = mix(rgb8(70, 20, 80), rgb8(110, 36, 90), (y - 130) / 40);
      if (y > hills(x + 200, 160, 9, 4.1f)) c = mix(rgb8(34, 10, 50), rgb8(50, 16, 60), (y - 140) / 30);
      return c;
    }
    // Ground: dark violet with a lime grid converging on (320, horizon).
    const float depth = (y - kHorizon) / (kH - kHorizon);  // 0 at the horizon, 1 at the bottom
    Colour c = mix(rgb8(40, 8, 50), rgb8(14, 2, 24), depth);
    const float z = 1.0f / std::max(depth, 0.02f);
    const float gz = z * 1.2f;
    const float gx = (x - 320.0f) / 40.0f / std::max(depth, 0.02f) * 1.0f;
    const float lineZ = std::fabs(gz - std::round(gz)) / (0.03f * z * 1.2f + 0.02f);
    const float lineX = std::fabs(gx - std::round(gx)) / (0.04f / std::max(depth, 0.02f) + 0.02f);
    const float line = std::max(1 - smoothstep(0.0f, 1.0f, lineZ), 1 - smoothstep(0.0f, 1.0f, lineX));
    c = mix(c, rgb8(120, 230, 20), line * smoothstep(0.0f, 0.25f, depth) * (0.45f + 0.55f * depth));
    c = add(c, scale(rgb8(255, 110, 60), 0.35f * std::exp(-depth * 6)));
    return c;
  });
  // Stars in the upper sky.
  Rng rng(0x57A25);
  for (int i = 0; i < 150; ++i) {
    const float sx = rng.range(0, kW), sy = rng.range(0, 95);
    const float b = rng.range(0.25f, 1.0f) * (1 - sy / 110);
    addGlow(canvas, sx, sy, rng.range(0.4f, 0.9f), rgb8(255, 240, 255), b);
  }
  return toColourPicture(canvas);
}

}  // namespace

PictureList makeFlowerPictures() {
  Canvas flower(virl::kFlowerPicture.minWidth, virl::kFlowerPicture.minHeight);
  flower.shadeAll(3, flowerTexel);
  return {{dataFileName(virl::kFlowerPicture.path), toColourPicture(flower)},
          {dataFileName(virl::kDuskPicture.path), makeDusk()}};
}

}  // namespace gen
