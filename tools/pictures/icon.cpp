// The program's icon for desktop menus: a square picture of a glowing ring
// around a "V" on a dark ground, in the production's flare colours. Each pixel
// is the mean of 4x4 sub-samples, so the edges are smooth at any size.
#include "pictures/icon.h"

#include <cmath>

#include "pictures/raster.h"

namespace gen {
namespace {

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Colour at a point of the unit square (0..1 across, 0..1 down).
Colour iconColour(float x, float y) {
  const float cx = x - 0.5f, cy = y - 0.5f;
  const float r = std::sqrt(cx * cx + cy * cy);
  // Ground: deep blue-violet, lighter towards the centre.
  Colour c = mix(rgb8(40, 24, 72), rgb8(6, 4, 20), clamp01(r * 1.6f));
  // Ring: bright orange core line with a soft glow either side.
  const float ringDistance = std::fabs(r - 0.36f);
  const float glow = std::exp(-ringDistance * ringDistance / 0.004f);
  c = add(c, scale(rgb8(255, 120, 30), 0.9f * glow));
  if (ringDistance < 0.025f) c = mix(c, rgb8(255, 236, 170), 1.0f - ringDistance / 0.025f);
  // The "V": two strokes meeting low in the ring.
  const float stroke = std::min(segmentDistance(x, y, 0.33f, 0.30f, 0.5f, 0.70f),
                                segmentDistance(x, y, 0.67f, 0.30f, 0.5f, 0.70f));
  if (stroke < 0.055f) c = mix(c, rgb8(230, 250, 255), smoothstep(0.055f, 0.035f, stroke));
  return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

}  // namespace

RgbPicture makeIcon(int size) {
  RgbPicture out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          sum = add(sum, iconColour((x + (sx + 0.5f) / 4) / size, (y + (sy + 0.5f) / 4) / size));
      uint8_t* p = out.at(x, y);
      p[0] = uint8_t(std::lround(sum.r / 16 * 255));
      p[1] = uint8_t(std::lround(sum.g / 16 * 255));
      p[2] = uint8_t(std::lround(sum.b / 16 * 255));
    }
  return out;
}

}  // namespace gen
