// Pictures: PNG files converted to Rgb565 in the Screen's format, odd widths
// copied row by row, the PNG's own alpha dropped, blank pictures, and files
// that are missing or not PNG under a .png name.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "support/png_fixture.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

TEST(ImageLoad, FullScreenPictureIsRowMajor) {
  fixture::ScratchDir dir;
  std::vector<uint32_t> pixels(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      pixels[y * kScreenWidth + x] = fixture::colourFor565(static_cast<Rgb565>((y << 9) ^ x));
  ASSERT_TRUE(fixture::writePng("data/full.png", kScreenWidth, kScreenHeight, pixels));
  Image image("data/full.png");
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 240);
  EXPECT_EQ(image.pixelCount, 76800);
  EXPECT_EQ(image.pixels[650], (2 << 9) ^ 10);  // pixel (10, 2)
  for (int i = 0; i < kScreenPixels; ++i)
    ASSERT_EQ(image.pixels[i], static_cast<Rgb565>(((i / kScreenWidth) << 9) ^ (i % kScreenWidth))) << i;
}

struct ColourCase {
  uint32_t rgb;
  Rgb565 expected;
  const char* name;
};

TEST(ImageLoad, ColoursConvertToRgb565AndOddWidthsKeepTheirRows) {
  // A 3 x 3 picture: its 6-byte rows are padded to 8 in a converted surface.
  const ColourCase cases[] = {
      {0xFF00FF, 0xF81F, "magenta"}, {0xFFFFFF, 0xFFFF, "white"},   {0x808080, 0x8410, "mid-grey"},
      {0xFF0000, 0xF800, "red"},     {0x00FF00, 0x07E0, "green"},   {0x0000FF, 0x001F, "blue"},
      {0x000000, 0x0000, "black"},   {0x07030F, 0x0001, "low bits dropped"}, {0x0C0408, 0x0821, "one step each"},
  };
  std::vector<uint32_t> pixels;
  for (const auto& c : cases) pixels.push_back(c.rgb);
  fixture::ScratchDir dir;
  ASSERT_TRUE(fixture::writePng("odd.png", 3, 3, pixels));
  Image image("odd.png");
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 3);
  ASSERT_EQ(image.pixelCount, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(image.pixels[i], cases[i].expected) << cases[i].name << " at index " << i;
}

TEST(ImageLoad, ThePngAlphaChannelIsDropped) {
  fixture::ScratchDir dir;
  // RGBA: red fully transparent, green half, blue opaque, white transparent.
  ASSERT_TRUE(fixture::writePng("alpha.png", 2, 2, {0xFF000000, 0x00FF0080, 0x0000FFFF, 0xFFFFFF00}, true));
  Image image("alpha.png");
  const Rgb565 expected[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.pixels[i], expected[i]) << i;
}

TEST(ImageBlank, IsBlack) {
  Image one(1, 1);
  EXPECT_EQ(one.pixelCount, 1);
  EXPECT_EQ(one.pixels[0], 0);
  Image wide(7, 3);
  EXPECT_EQ(wide.pixelCount, 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(wide.pixels[i], 0);
}

TEST(ImageBlank, SizesThatCannotBeHeldGiveAnEmptyPicture) {
  const struct {
    int32_t w, h;
  } cases[] = {{-1, 5}, {5, -1}, {-1, -1}, {INT32_MIN, 1}, {65536, 65536}, {46341, 46341}};
  for (const auto& c : cases) {
    Image image(c.w, c.h);
    EXPECT_EQ(image.width, 0) << c.w << "x" << c.h;
    EXPECT_EQ(image.height, 0) << c.w << "x" << c.h;
    EXPECT_EQ(image.pixelCount, 0) << c.w << "x" << c.h;
  }
  Image zero(0, 4);  // empty, but a size that can be held
  EXPECT_EQ(zero.height, 4);
  EXPECT_EQ(zero.pixelCount, 0);
}

// Loading failures print "error loading <path>" (sent to stderr here so the
// death test sees it) and end the process with status 1.
void loadWithStdoutOnStderr(const char* path) {
  dup2(2, 1);
  Image image(path);
}

TEST(ImageLoadDeathTest, MissingFile) {
  fixture::ScratchDir dir;
  EXPECT_EXIT(loadWithStdoutOnStderr("data/none.png"), ::testing::ExitedWithCode(1),
              "^error loading data/none.png\n$");
}

TEST(ImageLoadDeathTest, OtherFormatsUnderAPngNameAreRejected) {
  fixture::ScratchDir dir;
  // A valid BMP, which SDL_image could decode, named .png.
  SDL_Surface* bmp = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  ASSERT_NE(bmp, nullptr);
  ASSERT_EQ(SDL_SaveBMP(bmp, "data/bmp.png"), 0);
  SDL_FreeSurface(bmp);
  EXPECT_EXIT(loadWithStdoutOnStderr("data/bmp.png"), ::testing::ExitedWithCode(1),
              "^error loading data/bmp.png\n$");
  // The PNG signature followed by nothing a decoder can use (libpng's own
  // complaint goes to stderr before the line).
  fixture::writeBytes("data/cut.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'});
  EXPECT_EXIT(loadWithStdoutOnStderr("data/cut.png"), ::testing::ExitedWithCode(1),
              "(^|\n)error loading data/cut.png\n$");
  // Empty file and a text file.
  fixture::writeBytes("data/empty.png", {});
  EXPECT_EXIT(loadWithStdoutOnStderr("data/empty.png"), ::testing::ExitedWithCode(1),
              "^error loading data/empty.png\n$");
  fixture::writeBytes("data/text.png", {'P', '3', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', '0', ' ', '0', ' ', '0', '\n'});
  EXPECT_EXIT(loadWithStdoutOnStderr("data/text.png"), ::testing::ExitedWithCode(1),
              "^error loading data/text.png\n$");
}

}  // namespace
}  // namespace virl
