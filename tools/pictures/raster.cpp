// Mask filters, colour ramps and canvas conversion of the picture generator.
#include "pictures/raster.h"

namespace gen {

// Needs at least two stops, because the segment index is capped at size - 2 and would be -1 for a
// single stop.
Colour ramp(const std::vector<Colour>& stops, float t) {
  t = clamp01(t) * float(stops.size() - 1);
  // The cap keeps t = 1 in the last segment: with 4 stops t becomes 3, i stays 2 and the fraction
  // 1 lands exactly on stop 3.
  const int i = std::min(int(t), int(stops.size()) - 2);
  return mix(stops[size_t(i)], stops[size_t(i) + 1], t - float(i));
}

Colour cyclicRamp(const std::vector<Colour>& stops, float t) {
  t -= std::floor(t);
  const float p = t * float(stops.size());
  // A tiny negative t can round to exactly 1 after the wrap, so the index is capped.
  const int i = std::min(int(p), int(stops.size()) - 1);
  return mix(stops[size_t(i)], stops[(size_t(i) + 1) % stops.size()], p - float(i));
}

// The half-pixel shift puts pixel centres on integers, so sample(0.5, 0.5) is exactly pixel (0,
// 0). Neighbours outside the mask read 0, so the border fades: sample(0, 0.5) gives half that
// pixel.
float Mask::sample(float x, float y) const {
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  return mixf(mixf(get(x0, y0), get(x0 + 1, y0), fx), mixf(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx),
              fy);
}

// The gaussian is separable, so a horizontal pass into tmp and a vertical pass over tmp replace a
// full 2D kernel. Ink near the border dims, since outside reads count as 0.
Mask blurMask(const Mask& m, float radius) {
  // The lower limit keeps sigma above zero for radius 0, as it is divided by below.
  const float sigma = std::max(radius * 0.5f, 0.3f);
  const int reach = int(std::ceil(sigma * 3));
  std::vector<float> kernel(size_t(2 * reach + 1));
  float total = 0;
  for (int i = -reach; i <= reach; ++i) {
    kernel[size_t(i + reach)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
    total += kernel[size_t(i + reach)];
  }
  // Weights summing to 1 keep flat areas at their value although the tails are cut at 3 sigma.
  for (float& k : kernel) k /= total;
  Mask tmp(m.width, m.height), out(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float s = 0;
      for (int i = -reach; i <= reach; ++i) s += kernel[size_t(i + reach)] * m.get(x + i, y);
      tmp.at(x, y) = s;
    }
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float s = 0;
      for (int i = -reach; i <= reach; ++i) s += kernel[size_t(i + reach)] * tmp.get(x, y + i);
      out.at(x, y) = s;
    }
  return out;
}

Mask dilateMask(const Mask& m, float radius) {
  const int reach = int(std::ceil(radius)) + 1;
  struct Tap { int dx, dy; float weight; };
  std::vector<Tap> taps;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      // For radius 2, a tap at distance 1 weighs 1, at distance 2 it weighs 0.5 and at distance 3
      // it is dropped.
      const float w = clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));  // soft disc edge
      if (w > 0) taps.push_back({dx, dy, w});
    }
  // Only pixels within reach of some ink can change.
  int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.v[size_t(y) * m.width + x] > 0) {
        x0 = std::min(x0, x); y0 = std::min(y0, y);
        x1 = std::max(x1, x); y1 = std::max(y1, y);
      }
  Mask out(m.width, m.height);
  // With no ink the box stays inverted, and whatever pixels are still visited come out 0.
  for (int y = std::max(0, y0 - reach); y <= std::min(m.height - 1, y1 + reach); ++y)
    for (int x = std::max(0, x0 - reach); x <= std::min(m.width - 1, x1 + reach); ++x) {
      float best = 0;
      for (const Tap& t : taps) best = std::max(best, t.weight * m.get(x + t.dx, y + t.dy));
      out.at(x, y) = best;
    }
  return out;
}

// Each output pixel pulls from its source, so uncovered pixels become 0 and content pushed over
// the edge is lost.
Mask shiftMask(const Mask& m, int dx, int dy) {
  Mask out(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out.at(x, y) = m.get(x - dx, y - dy);
  return out;
}

// Both masks must have the same size: a sets the loop length and b is indexed unchecked.
Mask maxMask(const Mask& a, const Mask& b) {
  Mask out(a.width, a.height);
  for (size_t i = 0; i < out.v.size(); ++i) out.v[i] = std::max(a.v[i], b.v[i]);
  return out;
}

Mask placeMask(const Mask& m, int w, int h, int ox, int oy) {
  Mask out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = m.get(x - ox, y - oy);
  return out;
}

Mask rotateMaskLeft(const Mask& m) {
  Mask out(m.height, m.width);
  // The source's right column becomes the top row, and width and height swap.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out.at(y, m.width - 1 - x) = m.get(x, y);
  return out;
}

namespace {
// 4x4 Bayer thresholds in (0, 1).
constexpr float kBayer[16] = {0.5f / 16,  8.5f / 16, 2.5f / 16,  10.5f / 16, 12.5f / 16, 4.5f / 16,
                              14.5f / 16, 6.5f / 16, 3.5f / 16,  11.5f / 16, 1.5f / 16,  9.5f / 16,
                              15.5f / 16, 7.5f / 16, 13.5f / 16, 5.5f / 16};

// Quantizes v (0..1) to a channel of `levels` steps with threshold t, and
// returns the 8-bit value whose top bits are exactly that step.
uint8_t ditherChannel(float v, int bits, float t) {
  const int top = (1 << bits) - 1;
  // For 5 bits v = 0.5 scales to 15.5, so the 8 thresholds from 0.5 up give 16 and the other 8
  // give 15, averaging 15.5 over a 4x4 tile.
  int q = int(std::floor(clamp01(v) * float(top) + t));
  q = std::clamp(q, 0, top);
  // Repeating the high bits below fills the 0..255 range: step 31 becomes 255, step 16 becomes
  // 132, and 132 >> 3 is 16 again.
  return uint8_t(bits == 5 ? (q << 3) | (q >> 2) : (q << 2) | (q >> 4));
}
uint8_t round8(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }
}  // namespace

RgbPicture toColourPicture(const Canvas& c) {
  RgbPicture out(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // Pixels with almost no opacity come back black, as there is no colour to divide out.
      const Colour col = c.colourAt(x, y);
      const float t = kBayer[(y & 3) * 4 + (x & 3)];
      uint8_t* p = out.at(x, y);
      p[0] = ditherChannel(col.r, 5, t);
      p[1] = ditherChannel(col.g, 6, t);
      p[2] = ditherChannel(col.b, 5, t);
    }
  return out;
}

RgbPicture toColourPictureExact(const Canvas& c) {
  RgbPicture out(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Colour col = c.colourAt(x, y);
      uint8_t* p = out.at(x, y);
      p[0] = round8(col.r);
      p[1] = round8(col.g);
      p[2] = round8(col.b);
    }
  return out;
}

RgbPicture toAlphaPicture(const Canvas& c) {
  RgbPicture out(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint8_t v = round8(c.alphaAt(x, y));
      uint8_t* p = out.at(x, y);
      p[0] = p[1] = p[2] = v;
    }
  return out;
}

}  // namespace gen
