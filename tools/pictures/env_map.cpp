// env.png: the chrome environment of the spider. Texel (u, v) is what a
// surface reflects whose camera-space normal is ((u - 128) / 128, (v - 128) / 128, -nz)
// facing the viewer: the centre faces the viewer, the rim of the disc is seen
// edge-on. Each texel reflects the view ray about that normal and looks the ray
// up in a studio world: violet sky above, a white-hot horizon, an orange floor
// with a lime grid, and two soft lights for highlights. Texels outside the disc
// repeat the rim, so a coordinate that wraps still reads a rim colour.
#include <cmath>

#include "common/data_names.h"
#include "pictures/groups.h"
#include "pictures/raster.h"
#include "scenes/scene_pictures.h"

namespace gen {

namespace {

struct Vec3 { float x, y, z; };
Vec3 normalize(Vec3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The world seen along direction r (camera space: +y down, +z away from the viewer).
Colour world(Vec3 r) {
  const float up = -r.y;  // 1 straight up, -1 straight down
  Colour c;
  if (up >= 0) {
    c = ramp({rgb8(255, 236, 250), rgb8(206, 170, 255), rgb8(120, 80, 220), rgb8(56, 26, 130),
              rgb8(24, 10, 64)},
             std::pow(up, 0.55f));
  } else {
    const float down = -up;
    c = ramp({rgb8(255, 190, 110), rgb8(232, 104, 30), rgb8(120, 40, 40), rgb8(40, 14, 40),
              rgb8(14, 6, 20)},
             std::pow(down, 0.5f));
    // Floor grid one unit below the eye, lines every 0.8 units, fading with distance.
    const float t = 1.0f / std::max(down, 1e-3f);
    const float gx = r.x * t / 0.8f, gz = r.z * t / 0.8f;
    const float lx = std::fabs(gx - std::round(gx)), lz = std::fabs(gz - std::round(gz));
    const float width = 0.06f;
    const float line = std::max(1.0f - smoothstep(0.0f, width, lx), 1.0f - smoothstep(0.0f, width, lz));
    const float fade = std::exp(-t * 0.12f);
    c = mix(c, rgb8(160, 255, 40), line * fade * 0.9f);
  }
  // White-hot horizon band.
  c = mix(c, rgb8(255, 252, 240), std::exp(-(up * up) / (2 * 0.035f * 0.035f)));
  // Key light behind the viewer, up left; warm fill from the lower right.
  const Vec3 key = normalize({-0.45f, -0.65f, -0.6f});
  const Vec3 fill = normalize({0.75f, 0.35f, -0.45f});
  const float k = std::max(0.0f, dot(r, key)), f = std::max(0.0f, dot(r, fill));
  c = add(c, scale(rgb8(255, 255, 255), std::pow(k, 90.0f) * 1.6f + std::pow(k, 10.0f) * 0.25f));
  c = add(c, scale(rgb8(255, 150, 60), std::pow(f, 40.0f) * 1.0f));
  return c;
}

}  // namespace

PictureList makeEnvPictures() {
  constexpr int kSize = virl::kEnvPicture.minWidth;
  static_assert(virl::kEnvPicture.minHeight == kSize, "the map is square");
  Canvas canvas(kSize, kSize);
  canvas.shadeAll(4, [](float u, float v) {
    float nx = (u - 128.0f) / 128.0f, ny = (v - 128.0f) / 128.0f;
    const float len = std::sqrt(nx * nx + ny * ny);
    if (len > 0.999f) {  // outside the disc: the rim
      nx *= 0.999f / len;
      ny *= 0.999f / len;
    }
    const float nz = -std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    // Reflection of the view ray (0, 0, 1) about the normal.
    const Vec3 r = {-2 * nz * nx, -2 * nz * ny, 1 - 2 * nz * nz};
    return world(r);
  });
  return {{dataFileName(virl::kEnvPicture.path), toColourPicture(canvas)}};
}

}  // namespace gen
