// Rgb565 -> limited-range BT.601 YUV 4:2:0 with the integer coefficients of
// the 8-bit studio-swing conversion (weights in 1/256):
//   Y  = ((66 R + 129 G + 25 B + 128) >> 8) + 16
//   Cb = ((-38 R - 74 G + 112 B) / 256, rounded) + 128
//   Cr = ((112 R - 94 G - 18 B) / 256, rounded) + 128
// Chroma is the mean over the four output pixels of each 2x2 block, formed
// from the unnormalised sums so it is rounded once.
#include "render/y4m_writer.h"

#include <cstring>

#include "render/render_color.h"

namespace virl {
namespace {

inline int32_t lumaOf(const Rgb8& c) { return ((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16; }
inline int32_t cbPartOf(const Rgb8& c) { return -38 * c.r - 74 * c.g + 112 * c.b; }  // |x| <= 28560
inline int32_t crPartOf(const Rgb8& c) { return 112 * c.r - 94 * c.g - 18 * c.b; }
// Four parts summed: divide by 4 * 256 rounding half up (the shift floors), recentre.
inline uint8_t chromaOf(int32_t sumOfFour) { return static_cast<uint8_t>(((sumOfFour + 512) >> 10) + 128); }

// 320 pixels to luma. The pointers never overlap, which lets the compiler
// vectorise the loop.
void lumaRow(const Rgb565* __restrict src, uint8_t* __restrict dst) {
  for (int32_t x = 0; x < kScreenWidth; ++x) dst[x] = static_cast<uint8_t>(lumaOf(widenRgb565(src[x])));
}

// Two rows of 320 pixels to 160 chroma samples of each kind.
void chromaRow(const Rgb565* __restrict top, const Rgb565* __restrict bottom, uint8_t* __restrict cbOut,
               uint8_t* __restrict crOut) {
  for (int32_t cx = 0; cx < kScreenWidth / 2; ++cx) {
    const Rgb8 a = widenRgb565(top[2 * cx]), b = widenRgb565(top[2 * cx + 1]);
    const Rgb8 c = widenRgb565(bottom[2 * cx]), d = widenRgb565(bottom[2 * cx + 1]);
    const Rgb8 sum{a.r + b.r + c.r + d.r, a.g + b.g + c.g + d.g, a.b + b.b + c.b + d.b};
    cbOut[cx] = chromaOf(cbPartOf(sum));  // the parts are linear: part of the sum = sum of the parts
    crOut[cx] = chromaOf(crPartOf(sum));
  }
}

}  // namespace

Yuv rgb565ToYuv(Rgb565 pixel) {
  const Rgb8 c = widenRgb565(pixel);
  return Yuv{static_cast<uint8_t>(lumaOf(c)), chromaOf(4 * cbPartOf(c)), chromaOf(4 * crPartOf(c))};
}

Y4mWriter::Y4mWriter(std::FILE* output, int32_t frameScale)
    : out(output),
      scale(frameScale),
      width(kScreenWidth * frameScale),
      height(kScreenHeight * frameScale),
      luma(static_cast<size_t>(width) * height),
      cb(luma.size() / 4),
      cr(luma.size() / 4),
      sourceLuma(frameScale > 1 ? kScreenPixels : 0),
      sourceCb(sourceLuma.size()),
      sourceCr(sourceLuma.size()),
      sourceColumn(static_cast<size_t>(width)) {
  // Output column x shows source column x / scale; a chroma sample covers output columns 2c and 2c+1.
  for (int32_t x = 0; x < width; ++x) sourceColumn[x] = static_cast<int16_t>(x / scale);
}

bool Y4mWriter::writeHeader() {
  return std::fprintf(out, "YUV4MPEG2 W%d H%d F1000:33 Ip A1:1 C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED\n",
                      width, height) > 0;
}

void Y4mWriter::convert(const FrameView& frame) {
  if (scale == 1) {
    convertUnscaled(frame);
  } else {
    convertEnlarged(frame);
  }
}

void Y4mWriter::convertUnscaled(const FrameView& frame) {
  // One pair of rows at a time: their luma, then one chroma sample per 2x2 block.
  constexpr int32_t chromaWidth = kScreenWidth / 2;
  for (int32_t cy = 0; cy < kScreenHeight / 2; ++cy) {
    const Rgb565* top = frame.row(2 * cy);
    const Rgb565* bottom = frame.row(2 * cy + 1);
    uint8_t* lumaTop = luma.data() + 2 * cy * kScreenWidth;
    lumaRow(top, lumaTop);
    lumaRow(bottom, lumaTop + kScreenWidth);
    chromaRow(top, bottom, cb.data() + cy * chromaWidth, cr.data() + cy * chromaWidth);
  }
}

void Y4mWriter::convertEnlarged(const FrameView& frame) {
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* row = frame.row(y);
    uint8_t* lumaOut = sourceLuma.data() + y * kScreenWidth;
    int16_t* cbOut = sourceCb.data() + y * kScreenWidth;
    int16_t* crOut = sourceCr.data() + y * kScreenWidth;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const Rgb8 c = widenRgb565(row[x]);
      lumaOut[x] = static_cast<uint8_t>(lumaOf(c));
      cbOut[x] = static_cast<int16_t>(cbPartOf(c));
      crOut[x] = static_cast<int16_t>(crPartOf(c));
    }
  }
  // Luma: each source row widened into its first output row, then repeated.
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint8_t* src = sourceLuma.data() + y * kScreenWidth;
    uint8_t* first = luma.data() + static_cast<size_t>(y) * scale * width;
    for (int32_t x = 0; x < width; ++x) first[x] = src[sourceColumn[x]];
    for (int32_t i = 1; i < scale; ++i) std::memcpy(first + i * width, first, static_cast<size_t>(width));
  }
  // Chroma: the four output pixels of block (cx, cy) come from source rows
  // (2cy)/scale, (2cy+1)/scale and columns (2cx)/scale, (2cx+1)/scale.
  const int32_t chromaWidth = width / 2, chromaHeight = height / 2;
  for (int32_t cy = 0; cy < chromaHeight; ++cy) {
    const int32_t top = (2 * cy) / scale * kScreenWidth, bottom = (2 * cy + 1) / scale * kScreenWidth;
    uint8_t* cbRow = cb.data() + static_cast<size_t>(cy) * chromaWidth;
    uint8_t* crRow = cr.data() + static_cast<size_t>(cy) * chromaWidth;
    for (int32_t cx = 0; cx < chromaWidth; ++cx) {
      const int32_t left = sourceColumn[2 * cx], right = sourceColumn[2 * cx + 1];
      cbRow[cx] = chromaOf(sourceCb[top + left] + sourceCb[top + right] + sourceCb[bottom + left] +
                           sourceCb[bottom + right]);
      crRow[cx] = chromaOf(sourceCr[top + left] + sourceCr[top + right] + sourceCr[bottom + left] +
                           sourceCr[bottom + right]);
    }
  }
}

bool Y4mWriter::writeFrame(const FrameView& frame) {
  convert(frame);
  return std::fwrite("FRAME\n", 1, 6, out) == 6 && std::fwrite(luma.data(), 1, luma.size(), out) == luma.size() &&
         std::fwrite(cb.data(), 1, cb.size(), out) == cb.size() &&
         std::fwrite(cr.data(), 1, cr.size(), out) == cr.size();
}

}  // namespace virl
