// Raster helpers of the picture generator: float colours (display values
// 0..1), coverage masks, a premultiplied RGBA canvas with source-over
// painting, and the conversion to 8-bit pictures. Conversion to the
// program's RGB565 is dithered with a fixed 4x4 ordered pattern, so smooth
// gradients survive the 5/6-bit channels without random noise.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pictures/png_io.h"

namespace gen {

struct Colour {
  float r = 0, g = 0, b = 0;
};

inline Colour rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline Colour mix(Colour a, Colour b, float t) {
  return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)};
}
inline Colour scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
inline Colour add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Piecewise-linear colour ramp through evenly spaced stops, t in 0..1 (clamped).
Colour ramp(const std::vector<Colour>& stops, float t);
// The same ramp read cyclically: t wraps, the last stop blends back into the first.
Colour cyclicRamp(const std::vector<Colour>& stops, float t);

// Small deterministic generator (xorshift64*); the same seed gives the same
// sequence on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint32_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float unit() { return float(next() >> 8) / 16777216.0f; }  // 0 <= u < 1
  int below(int n) { return int(next() % uint32_t(n)); }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

 private:
  uint64_t state_;
};

// Coverage (or any scalar field) of w x h pixels; reads outside give 0.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), v(size_t(w) * size_t(h), 0.0f) {}
  float& at(int x, int y) { return v[size_t(y) * size_t(width) + size_t(x)]; }
  float get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return v[size_t(y) * size_t(width) + size_t(x)];
  }
  // Bilinear read at a real position (pixel centres at integer + 0.5).
  float sample(float x, float y) const;
};

Mask blurMask(const Mask& m, float radius);      // gaussian, sigma = radius / 2
Mask dilateMask(const Mask& m, float radius);    // max over a disc, soft rim
Mask shiftMask(const Mask& m, int dx, int dy);   // same size, content moved
Mask maxMask(const Mask& a, const Mask& b);
Mask placeMask(const Mask& m, int w, int h, int ox, int oy);  // m put at (ox, oy) on a w x h field
Mask rotateMaskLeft(const Mask& m);              // quarter turn counter-clockwise

// Premultiplied RGBA canvas.
struct Canvas {
  int width = 0, height = 0;
  std::vector<float> r, g, b, a;
  Canvas(int w, int h)
      : width(w), height(h), r(size_t(w) * h, 0), g(size_t(w) * h, 0), b(size_t(w) * h, 0),
        a(size_t(w) * h, 0) {}
  size_t index(int x, int y) const { return size_t(y) * size_t(width) + size_t(x); }

  // Source-over of colour c with opacity alpha at one pixel.
  void blend(int x, int y, Colour c, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    const size_t i = index(x, y);
    const float k = 1 - alpha;
    r[i] = c.r * alpha + r[i] * k;
    g[i] = c.g * alpha + g[i] * k;
    b[i] = c.b * alpha + b[i] * k;
    a[i] = alpha + a[i] * k;
  }
  // Adds light (premultiplied) without changing opacity beyond 1.
  void addLight(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = index(x, y);
    r[i] += c.r; g[i] += c.g; b[i] += c.b;
  }
  // Paints mask m (placed with its top-left at ox, oy) in colourAt(x, y).
  template <class F>
  void paint(const Mask& m, int ox, int oy, F colourAt, float opacity = 1.0f) {
    for (int y = 0; y < m.height; ++y) {
      for (int x = 0; x < m.width; ++x) {
        const float cov = m.v[size_t(y) * m.width + x] * opacity;
        if (cov > 0) blend(x + ox, y + oy, colourAt(x + ox, y + oy), cov);
      }
    }
  }
  // Every pixel becomes shade(x, y), averaged over ss x ss sub-samples; opaque.
  template <class F>
  void shadeAll(int ss, F shade) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Colour sum;
        for (int sy = 0; sy < ss; ++sy) {
          for (int sx = 0; sx < ss; ++sx) {
            const Colour c = shade(x + (sx + 0.5f) / ss, y + (sy + 0.5f) / ss);
            sum = add(sum, c);
          }
        }
        const size_t i = index(x, y);
        const float k = 1.0f / float(ss * ss);
        r[i] = sum.r * k; g[i] = sum.g * k; b[i] = sum.b * k; a[i] = 1;
      }
    }
  }
  Colour colourAt(int x, int y) const {  // straight (not premultiplied) colour
    const size_t i = index(x, y);
    if (a[i] <= 1e-6f) return {};
    return {r[i] / a[i], g[i] / a[i], b[i] / a[i]};
  }
  float alphaAt(int x, int y) const { return a[index(x, y)]; }
};

// Straight colour of the canvas, dithered to the RGB565 grid (opacity ignored).
RgbPicture toColourPicture(const Canvas& c);
// The same without dithering: exact 8-bit rounding of each channel.
RgbPicture toColourPictureExact(const Canvas& c);
// The canvas opacity as a grey picture (R = G = B), 0 transparent, 255 opaque.
RgbPicture toAlphaPicture(const Canvas& c);

}  // namespace gen
