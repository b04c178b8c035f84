// YUV4MPEG2 output: limited-range BT.601 values of known colours, the stream
// header and frame layout, 2x2 chroma averaging at scale 1, and whole-pixel
// enlargement before the 4:2:0 conversion at larger scales (colour stays on
// its own pixels at even scales).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/y4m_writer.h"

namespace virl {
namespace {

// An asymmetric frame: every pixel different along both axes and channels.
std::vector<Rgb565> patternFrame() {
  std::vector<Rgb565> frame(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      frame[y * kScreenWidth + x] = static_cast<Rgb565>(((x * 7 + y) & 31) << 11 | ((y * 3) & 63) << 5 | (x & 31));
  return frame;
}

FrameView viewOf(const std::vector<Rgb565>& frame) {
  return FrameView{reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth * 2};
}

TEST(Y4mColour, KnownColours) {
  struct Case {
    Rgb565 pixel;
    int y, cb, cr;
  };
  // Studio swing: black 16, white 235, chroma centred on 128 within 16..240.
  const Case cases[] = {
      {0x0000, 16, 128, 128},  {0xFFFF, 235, 128, 128}, {0xF800, 82, 90, 240},
      {0x07E0, 144, 54, 34},   {0x001F, 41, 240, 110},  {0x8410, 128, 129, 129},  // grey: green widens to 130, red and blue to 132
      {0xFFE0, 210, 16, 146},  {0xF81F, 107, 202, 222},
  };
  for (const Case& c : cases) {
    const Yuv yuv = rgb565ToYuv(c.pixel);
    EXPECT_EQ(yuv.y, c.y) << std::hex << c.pixel;
    EXPECT_EQ(yuv.cb, c.cb) << std::hex << c.pixel;
    EXPECT_EQ(yuv.cr, c.cr) << std::hex << c.pixel;
  }
}

TEST(Y4mStream, HeaderAndFrameSizes) {
  for (int32_t scale : {1, 3}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Y4mWriter writer(file, scale);
    const std::vector<Rgb565> frame = patternFrame();
    ASSERT_TRUE(writer.writeHeader());
    ASSERT_TRUE(writer.writeFrame(viewOf(frame)));
    ASSERT_TRUE(writer.writeFrame(viewOf(frame)));
    std::fflush(file);
    const long size = std::ftell(file);
    std::rewind(file);
    char header[200] = {};
    ASSERT_NE(std::fgets(header, sizeof header, file), nullptr);
    const std::string expected = "YUV4MPEG2 W" + std::to_string(320 * scale) + " H" + std::to_string(240 * scale) +
                                 " F1000:33 Ip A1:1 C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED\n";
    EXPECT_EQ(header, expected);
    const long frameBytes = 6 + 320L * scale * 240 * scale * 3 / 2;
    EXPECT_EQ(size, static_cast<long>(expected.size()) + 2 * frameBytes) << "scale " << scale;
    std::fseek(file, static_cast<long>(expected.size()) + frameBytes, SEEK_SET);
    char marker[7] = {};
    ASSERT_EQ(std::fread(marker, 1, 6, file), 6u);
    EXPECT_STREQ(marker, "FRAME\n");
    std::fclose(file);
  }
}

TEST(Y4mStream, ChromaIsTheMeanOfEach2x2BlockAtScale1) {
  std::vector<Rgb565> frame(kScreenPixels, 0);
  frame[1 * 320 + 3] = 0xF800;    // red in block (1, 0), with three black pixels
  frame[238 * 320 + 318] = 0x001F;  // blue in the last block, with three white pixels
  frame[238 * 320 + 319] = 0xFFFF;
  frame[239 * 320 + 318] = 0xFFFF;
  frame[239 * 320 + 319] = 0xFFFF;
  Y4mWriter writer(std::tmpfile(), 1);
  ASSERT_TRUE(writer.writeFrame(viewOf(frame)));
  EXPECT_EQ(writer.lumaPlane()[1 * 320 + 3], 82);
  EXPECT_EQ(writer.lumaPlane()[1 * 320 + 2], 16);
  EXPECT_EQ(writer.lumaPlane()[238 * 320 + 318], 41);
  // (-38 * 255 + 512) / 1024 rounds to -9: a quarter of red's -38 (from 128 to 90).
  EXPECT_EQ(writer.cbPlane()[1], 119);
  EXPECT_EQ(writer.crPlane()[1], 156);  // (112 * 255 + 512) >> 10 = 28
  EXPECT_EQ(writer.cbPlane()[0], 128);
  // Blue 0x001F and three whites: Cb (112 * 255 + 512) >> 10 = 28, Cr (-18 * 255 + 512) >> 10 = -4.
  EXPECT_EQ(writer.cbPlane()[119 * 160 + 159], 156);
  EXPECT_EQ(writer.crPlane()[119 * 160 + 159], 124);
}

TEST(Y4mStream, EnlargesWholePixelsBeforeSubsampling) {
  const std::vector<Rgb565> frame = patternFrame();
  for (int32_t scale : {2, 3, 4}) {
    Y4mWriter writer(std::tmpfile(), scale);
    ASSERT_TRUE(writer.writeFrame(viewOf(frame)));
    const int32_t width = 320 * scale;
    ASSERT_EQ(writer.outWidth(), width);
    ASSERT_EQ(writer.lumaPlane().size(), static_cast<size_t>(width) * 240 * scale);
    for (int32_t y = 0; y < 240 * scale; ++y)
      for (int32_t x = 0; x < width; ++x)
        ASSERT_EQ(writer.lumaPlane()[y * width + x], rgb565ToYuv(frame[(y / scale) * 320 + x / scale]).y)
            << "scale " << scale << " at " << x << "," << y;
    if (scale % 2 == 0) {
      // Every chroma block lies inside one source pixel: its exact colour.
      const int32_t chromaWidth = width / 2;
      for (int32_t cy = 0; cy < 120 * scale; ++cy)
        for (int32_t cx = 0; cx < chromaWidth; ++cx) {
          const Yuv yuv = rgb565ToYuv(frame[(2 * cy / scale) * 320 + 2 * cx / scale]);
          ASSERT_EQ(writer.cbPlane()[cy * chromaWidth + cx], yuv.cb) << scale << ": " << cx << "," << cy;
          ASSERT_EQ(writer.crPlane()[cy * chromaWidth + cx], yuv.cr) << scale << ": " << cx << "," << cy;
        }
    }
  }
}

TEST(Y4mStream, OddScaleMixesOnlyNeighbouringPixels) {
  // At scale 3 the source pixel (0, 0) covers output columns and rows 0..2,
  // so the chroma blocks around it take four, two, one or none of its copies.
  std::vector<Rgb565> frame(kScreenPixels, 0);
  frame[0] = 0xF800;
  Y4mWriter writer(std::tmpfile(), 3);
  ASSERT_TRUE(writer.writeFrame(viewOf(frame)));
  const int32_t chromaWidth = 480;
  EXPECT_EQ(writer.cbPlane()[0], 90);                // four reds
  EXPECT_EQ(writer.cbPlane()[1], 109);               // two reds, two blacks
  EXPECT_EQ(writer.cbPlane()[chromaWidth + 1], 119);  // one red
  EXPECT_EQ(writer.cbPlane()[2], 128);               // black only
  EXPECT_EQ(writer.cbPlane()[2 * chromaWidth], 128);
}

TEST(Y4mStream, PaddedRowsAreReadThroughThePitch) {
  const std::vector<Rgb565> frame = patternFrame();
  std::vector<Rgb565> padded(static_cast<size_t>(330) * 240, 0xFFFF);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) padded[y * 330 + x] = frame[y * 320 + x];
  Y4mWriter packedWriter(std::tmpfile(), 1), paddedWriter(std::tmpfile(), 1);
  ASSERT_TRUE(packedWriter.writeFrame(viewOf(frame)));
  ASSERT_TRUE(paddedWriter.writeFrame(FrameView{reinterpret_cast<const uint8_t*>(padded.data()), 660}));
  EXPECT_EQ(packedWriter.lumaPlane(), paddedWriter.lumaPlane());
  EXPECT_EQ(packedWriter.cbPlane(), paddedWriter.cbPlane());
  EXPECT_EQ(packedWriter.crPlane(), paddedWriter.crPlane());
}

}  // namespace
}  // namespace virl
