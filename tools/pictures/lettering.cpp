// Lettering effects built from coverage masks; see lettering.h.
#include "pictures/lettering.h"

namespace gen {

// Outlines, glows and shadows all start from a coverage mask: it is grown, shifted or blurred into
// a new mask, which paintSolid then lays on the canvas in a single colour. Each layer goes over
// what is already there, so a caller paints shadow and glow before outline and face. embossLight
// and chrome paint nothing; they return values for a caller to combine per pixel.
Mask textField(const std::string& text, Face face, int pixelSize, int tracking, int w, int h,
               float cx, float cy) {
  const Mask m = renderText(text, face, pixelSize, tracking, 0);
  return placeMask(m, w, h, int(std::lround(cx - m.width / 2.0f)), int(std::lround(cy - m.height / 2.0f)));
}

// The box starts inside out, so the first inked pixel sets all four sides. Both corners are
// inclusive; a blank mask leaves x1 at -1, which is what the result tests.
bool inkBox(const Mask& m, int& x0, int& y0, int& x1, int& y1) {
  x0 = m.width; y0 = m.height; x1 = -1; y1 = -1;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.get(x, y) > 0.02f) {
        x0 = std::min(x0, x); y0 = std::min(y0, y);
        x1 = std::max(x1, x); y1 = std::max(y1, y);
      }
  return x1 >= 0;
}

void paintSolid(Canvas& c, const Mask& m, Colour colour, float opacity) {
  c.paint(m, 0, 0, [&](int, int) { return colour; }, opacity);
}

void paintOutline(Canvas& c, const Mask& m, float radius, Colour colour, float opacity) {
  paintSolid(c, dilateMask(m, radius), colour, opacity);
}

void paintGlow(Canvas& c, const Mask& m, float grow, float blur, Colour colour, float opacity) {
  paintSolid(c, blurMask(dilateMask(m, grow), blur), colour, opacity);
}

void paintShadow(Canvas& c, const Mask& m, int dx, int dy, float blur, Colour colour, float opacity) {
  paintSolid(c, blurMask(shiftMask(m, dx, dy), blur), colour, opacity);
}

Mask embossLight(const Mask& m, float blur) {
  const Mask s = blurMask(m, blur);
  Mask out(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const float gx = s.get(x + 1, y) - s.get(x - 1, y);
      const float gy = s.get(x, y + 1) - s.get(x, y - 1);
      // Light from the upper left: surfaces whose height rises towards it are lit.
      out.at(x, y) = std::clamp((gx * 0.7f + gy * 0.7f) * 2.2f, -1.0f, 1.0f);
    }
  return out;
}

Colour chrome(float t) {
  t = clamp01(t);
  if (t < 0.5f)
    return ramp({rgb8(255, 255, 255), rgb8(226, 214, 255), rgb8(168, 136, 255), rgb8(92, 52, 196)},
                t / 0.5f);
  if (t < 0.54f) return mix(rgb8(34, 10, 70), rgb8(90, 24, 60), (t - 0.5f) / 0.04f);
  return ramp({rgb8(255, 214, 120), rgb8(255, 150, 40), rgb8(236, 96, 10), rgb8(150, 40, 10)},
              (t - 0.54f) / 0.46f);
}

float capsuleCoverage(float px, float py, float ax, float ay, float bx, float by, float radius) {
  const float vx = bx - ax, vy = by - ay;
  const float len2 = vx * vx + vy * vy;
  // A segment of zero length would divide by zero; t = 0 turns the capsule into a disc around a.
  float t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  t = clamp01(t);
  const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  // Coverage falls from 1 to 0 across one pixel centred on the edge: with radius 2, distance 1.5
  // gives 1, 2 gives 0.5 and 2.5 gives 0.
  return clamp01(radius + 0.5f - std::sqrt(dx * dx + dy * dy));
}

void addGlow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength) {
  const int r = int(std::ceil(radius * 2.5f));
  for (int y = std::max(0, int(cy) - r); y <= std::min(c.height - 1, int(cy) + r); ++y)
    for (int x = std::max(0, int(cx) - r); x <= std::min(c.width - 1, int(cx) + r); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float k = strength * std::exp(-(dx * dx + dy * dy) / (2 * radius * radius));
      if (k > 1e-4f) {
        const size_t i = c.index(x, y);
        // Light is scaled by the coverage already present and leaves that coverage alone, so a
        // fully transparent pixel gains nothing.
        c.r[i] += colour.r * k * c.a[i];
        c.g[i] += colour.g * k * c.a[i];
        c.b[i] += colour.b * k * c.a[i];
      }
    }
}

}  // namespace gen
