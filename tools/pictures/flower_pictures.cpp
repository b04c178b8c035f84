// FlowerScene's pictures. flower.png is the flower seen from above, which is
// how the mesh's texture coordinates unfold it: distance from the picture's
// centre runs from the golden pistil through the petals' inner faces
// (magenta to peach, five petals with veins) to a pale rim, the petals' backs,
// the green calyx and the stem at the edge of the inscribed circle; leaves
// fill the corners. As an environment picture its centre (what a surface
// facing the viewer reflects) is the gold of the pistil.
// kukkatausta.png is the wide dusk behind the flower: a star field, a violet
// to orange sky, a striped sun, two ranges of hills and a lime perspective
// grid, 640 columns so the scene can pan across 319 of them.
#include <cmath>

#include "pictures/groups.h"
#include "pictures/lettering.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;

Colour flowerTexel(float x, float y) {
  // Picture rows run opposite to the texture's v, so the angle is measured with y up.
  const float dx = (x - 128.0f) / 256.0f, dy = (128.0f - y) / 256.0f;
  const float rho = std::sqrt(dx * dx + dy * dy);
  const float theta = std::atan2(dy, dx);
  // Angle from the nearest petal's midrib; petals sit at multiples of 72 degrees.
  const float petal = std::remainder(theta, 2 * kPi / 5);
  const float across = std::fabs(petal) / (kPi / 5);  // 0 midrib .. 1 between petals
  if (rho < 0.035f) {
    const float t = rho / 0.035f;
    return mix(rgb8(255, 250, 200), rgb8(250, 190, 40), t * t);
  }
  if (rho < 0.1f) {  // stamens: gold dots on orange
    const float t = (rho - 0.035f) / 0.065f;
    const float dots = 0.5f + 0.5f * std::cos(theta * 24) * std::cos(t * 3 * kPi);
    return mix(mix(rgb8(240, 150, 20), rgb8(170, 60, 20), t), rgb8(255, 230, 90), dots * 0.6f);
  }
  if (rho < 0.40f) {  // petal faces
    const float t = (rho - 0.1f) / 0.30f;
    Colour c = ramp({rgb8(110, 16, 84), rgb8(200, 36, 128), rgb8(248, 84, 132), rgb8(255, 168, 112)}, t);
    const float veins = std::pow(std::fabs(std::cos(petal * 22.0f)), 8.0f) * (1 - t) * 0.35f;
    const float midrib = std::exp(-across * across * 60) * 0.25f;
    c = scale(c, 1 - veins + midrib);
    return mix(c, scale(c, 0.65f), smoothstep(0.7f, 1.0f, across));
  }
  if (rho < 0.425f) {  // pale rim of the petals
    return mix(rgb8(255, 226, 196), rgb8(255, 190, 160), (rho - 0.40f) / 0.025f);
  }
  if (rho < 0.455f) {  // petals' backs
    const float t = (rho - 0.425f) / 0.03f;
    return mix(rgb8(196, 60, 124), rgb8(104, 28, 92), t);
  }
  if (rho < 0.47f) return mix(rgb8(92, 170, 40), rgb8(60, 130, 30), (rho - 0.455f) / 0.015f);
  if (rho < 0.5f) {  // stem: stripes along its length
    const float stripe = 0.5f + 0.5f * std::cos(theta * 20);
    return mix(rgb8(44, 112, 28), rgb8(96, 176, 44), stripe * 0.5f);
  }
  // Corners: leaves with a lighter vein.
  const float leaf = std::fabs(std::sin(theta * 2 + rho * 6));
  return mix(rgb8(20, 70, 22), rgb8(70, 150, 40), std::pow(leaf, 12.0f) * 0.6f + (rho - 0.5f));
}

// Height of a hill range at column x: a sum of sines, fixed phases per range.
float hills(float x, float base, float amp, float phase) {
  return base - amp * (0.55f * std::sin(x * 0.011f + phase) + 0.3f * std::sin(x * 0.027f + 2 * phase) +
                       0.15f * std::sin(x * 0.061f + 3 * phase));
}

RgbPicture makeDusk() {
  constexpr int kW = 640, kH = 240;
  constexpr float kHorizon = 168.0f;
  constexpr float kSunX = 430.0f, kSunY = 128.0f, kSunR = 62.0f;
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
        const float below = (sy + kSunR * 0.1f) / kSunR;
        const float stripe = std::fmod(y, 9.0f);
        const bool cut = below > 0 && stripe < below * 6.0f;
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
    c = mix(c, rgb8(120, 230, 20), line * (0.35f + 0.65f * depth));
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
  Canvas flower(256, 256);
  flower.shadeAll(3, flowerTexel);
  return {{"flower.png", toColourPicture(flower)}, {"kukkatausta.png", makeDusk()}};
}

}  // namespace gen
