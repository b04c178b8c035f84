// Lettering and shape helpers shared by the picture groups: masks placed on a
// full-size field, outlines, glows and drop shadows painted from a mask, the
// chrome gradient of the production's logos, an emboss light, and
// antialiased capsules and discs.
#pragma once
#include "pictures/raster.h"
#include "pictures/text.h"

namespace gen {

// Text rendered and centred on (cx, cy) of a w x h field.
Mask textField(const std::string& text, Face face, int pixelSize, int tracking, int w, int h,
               float cx, float cy);
// Bounding box of a mask's ink (coverage > 0.02); false when it is empty.
bool inkBox(const Mask& m, int& x0, int& y0, int& x1, int& y1);

void paintSolid(Canvas& c, const Mask& m, Colour colour, float opacity = 1.0f);
void paintOutline(Canvas& c, const Mask& m, float radius, Colour colour, float opacity = 1.0f);
void paintGlow(Canvas& c, const Mask& m, float grow, float blur, Colour colour, float opacity);
void paintShadow(Canvas& c, const Mask& m, int dx, int dy, float blur, Colour colour, float opacity);

// Light of an embossed surface: positive on edges facing the upper left,
// negative on edges facing the lower right, about -1..1.
Mask embossLight(const Mask& m, float blur);

// The production's chrome: a bright violet sky over a sharp dark horizon at
// t = 0.5 and a glowing orange ground below; t runs 0 (top) to 1 (bottom).
Colour chrome(float t);

// Antialiased shapes: coverage of a capsule (segment a-b, radius) or a disc.
float capsuleCoverage(float px, float py, float ax, float ay, float bx, float by, float radius);
template <class F>
void paintCapsule(Canvas& c, float ax, float ay, float bx, float by, float radius, F colourAt,
                  float opacity = 1.0f) {
  const int x0 = int(std::floor(std::min(ax, bx) - radius - 1)), x1 = int(std::ceil(std::max(ax, bx) + radius + 1));
  const int y0 = int(std::floor(std::min(ay, by) - radius - 1)), y1 = int(std::ceil(std::max(ay, by) + radius + 1));
  for (int y = std::max(0, y0); y <= std::min(c.height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(c.width - 1, x1); ++x) {
      const float cov = capsuleCoverage(x + 0.5f, y + 0.5f, ax, ay, bx, by, radius);
      if (cov > 0) c.blend(x, y, colourAt(float(x), float(y)), cov * opacity);
    }
}
// Adds a soft radial glow (light, no opacity) of the given radius.
void addGlow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength);

}  // namespace gen
