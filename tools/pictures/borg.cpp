// borgitytsi.png: the tall picture of the flare scene, 320 x 811 so that the
// scroll (rows 60..571 at the top of the screen) moves through all of it. A
// biomechanical spine runs down the middle: ribbed violet steel lit from the
// left, wrapped in cables, with orange lights at its joints. Lime circuit
// traces branch out to the sides over a dark sky that turns from a starry
// violet at the top to an ember glow at the bottom. Mid-dark overall, so the
// orange flares added on top stay visible.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/lettering.h"
#include "scenes/scene_pictures.h"

namespace gen {

namespace {

constexpr int kW = virl::kBorgPicture.minWidth, kH = kBorgRows;
constexpr float kCentre = 160.0f;

float spineHalfWidth(float y) { return 34 + 9 * std::sin(y * 0.013f) + 4 * std::sin(y * 0.041f + 1); }

Colour sky(float x, float y) {
  const float t = y / kH;
  Colour c = ramp({rgb8(6, 4, 24), rgb8(26, 8, 56), rgb8(44, 12, 70), rgb8(52, 10, 54), rgb8(70, 14, 30)},
                  t);
  // Nebula: slow interfering waves, violet at the top and ember lower down.
  const float n = 0.5f + 0.25f * std::sin(x * 0.031f + y * 0.012f) + 0.25f * std::sin(x * 0.013f - y * 0.027f + 2);
  c = add(c, scale(mix(rgb8(90, 40, 160), rgb8(200, 70, 30), t), 0.18f * n * n));
  // Ember glow from below.
  const float dy = (kH - y) / 180.0f, dx = (x - kCentre) / 200.0f;
  c = add(c, scale(rgb8(255, 100, 20), 0.55f * std::exp(-(dx * dx + dy * dy))));
  return c;
}

Colour spine(float x, float y, float half) {
  const float nx = (x - kCentre) / half;  // -1 .. 1 across the spine
  const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx));
  // Ribs every 34 rows: a rounded ridge with a dark gap.
  const float rib = std::fmod(y + 10000.0f, 34.0f) / 34.0f;
  const float ridge = std::sin(rib * 3.14159265f);
  const float light = std::max(0.0f, -nx * 0.6f + nz * 0.8f) * (0.35f + 0.65f * ridge);
  Colour c = mix(rgb8(20, 14, 44), rgb8(112, 98, 170), light);
  c = add(c, scale(rgb8(255, 255, 255), std::pow(std::max(0.0f, -nx * 0.5f + nz * 0.86f), 30.0f) * ridge * 0.4f));
  c = add(c, scale(rgb8(255, 120, 40), std::pow(std::max(0.0f, nx), 6.0f) * 0.5f));  // warm rim light
  if (rib > 0.93f || rib < 0.03f) c = scale(c, 0.35f);
  return c;
}

}  // namespace

PictureList makeBorgPictures() {
  Canvas canvas(kW, kH);
  canvas.shadeAll(2, [](float x, float y) { return sky(x, y); });

  Rng rng(0xB0267);
  // Stars, thinning out downwards.
  for (int i = 0; i < 260; ++i) {
    const float sx = rng.range(0, kW), sy = std::pow(rng.unit(), 1.8f) * kH * 0.8f;
    addGlow(canvas, sx, sy, rng.range(0.4f, 0.8f), rgb8(255, 236, 255), rng.range(0.3f, 1.0f) * (1 - sy / kH));
  }

  // Circuit traces: walks of 45-degree steps from the spine outwards, ending in pads.
  auto traceColour = [](float, float) { return rgb8(90, 190, 10); };
  for (int i = 0; i < 46; ++i) {
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    float y = rng.range(20, kH - 20);
    float x = kCentre + side * (spineHalfWidth(y) + 2);
    const int steps = 3 + rng.below(4);
    for (int s = 0; s < steps; ++s) {
      const float length = rng.range(10, 34);
      const int turn = rng.below(3) - 1;  // diagonal up, straight, diagonal down
      const float nx = x + side * length, ny = y + turn * length * 0.7f;
      paintCapsule(canvas, x, y, nx, ny, 0.75f, traceColour, 0.8f);
      x = nx;
      y = ny;
      if (x < 6 || x > kW - 6) break;
    }
    paintCapsule(canvas, x, y, x, y, 2.2f, [](float, float) { return rgb8(170, 250, 60); });
    addGlow(canvas, x, y, 3.5f, rgb8(120, 255, 20), 0.35f);
  }

  // The spine.
  for (int y = 0; y < kH; ++y) {
    const float half = spineHalfWidth(float(y) + 0.5f);
    for (int x = int(kCentre - half) - 1; x <= int(kCentre + half) + 1; ++x) {
      float cov = 0;
      Colour sum;
      for (int s = 0; s < 4; ++s) {
        const float px = x + (s + 0.5f) / 4;
        if (std::fabs(px - kCentre) < half) {
          cov += 0.25f;
          sum = add(sum, scale(spine(px, y + 0.5f, half), 0.25f));
        }
      }
      if (cov > 0) canvas.blend(x, y, scale(sum, 1 / cov), cov);
    }
  }
  // Cables twisting round the spine: dark tube, then a highlight along its upper left.
  for (int cable = 0; cable < 4; ++cable) {
    const float side = cable < 2 ? -1.0f : 1.0f;
    const float phase = cable * 1.7f;
    auto at = [&](float y) {
      return kCentre + side * (spineHalfWidth(y) + 6 + 7 * std::sin(y * 0.029f + phase));
    };
    for (float y = -4; y < kH + 4; y += 3) {
      const float x0 = at(y), x1 = at(y + 3);
      paintCapsule(canvas, x0, y, x1, y + 3, 3.6f, [](float, float) { return rgb8(30, 12, 40); });
    }
    for (float y = -4; y < kH + 4; y += 3) {
      const float x0 = at(y), x1 = at(y + 3);
      paintCapsule(canvas, x0 - 1.2f, y, x1 - 1.2f, y + 3, 1.1f,
                   [&](float, float) { return cable % 2 ? rgb8(200, 90, 160) : rgb8(130, 110, 220); }, 0.8f);
    }
  }
  // Orange lights at every second rib joint, lime pilot lights beside them.
  for (float y = 34; y < kH; y += 68) {
    addGlow(canvas, kCentre, y, 8, rgb8(255, 110, 20), 0.6f);
    addGlow(canvas, kCentre, y, 2.5f, rgb8(255, 230, 160), 0.8f);
    addGlow(canvas, kCentre - spineHalfWidth(y) * 0.6f, y + 17, 2, rgb8(140, 255, 40), 0.8f);
    addGlow(canvas, kCentre + spineHalfWidth(y) * 0.6f, y + 17, 2, rgb8(140, 255, 40), 0.8f);
  }
  return {{dataFileName(virl::kBorgPicture.path), toColourPicture(canvas)}};
}

}  // namespace gen
