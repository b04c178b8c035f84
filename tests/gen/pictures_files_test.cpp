// The pictures the build wrote into data/: each file's size and layout as the
// scenes read it, checked on the PNG files themselves, and the picture checks
// of the generator shown to reject the faults they exist for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "common/data_names.h"
#include "gfx/font.h"
#include "pictures/groups.h"
#include "pictures/pixel_font.h"
#include "pictures/png_io.h"
#include "pictures/requirements.h"
#include "scenes/scene_pictures.h"

namespace {

enum class Kind { Colour, Opacity, Font, Flare };

struct PictureRule {
  std::string name;
  int width;
  int minHeight;
  Kind kind;
};

// What the scenes read (scenes/scene_pictures.h, gfx/font.h): widths are row
// lengths, heights the last row read plus one. The plasma wall is read as
// 256x256 texels; the flare scene scrolls through all the background's rows.
PictureRule rule(const virl::PictureNeed& need, Kind kind) {
  return {gen::dataFileName(need.path), need.minWidth, need.minHeight, kind};
}
const std::vector<PictureRule>& pictures() {
  static const std::vector<PictureRule> list = [] {
    static_assert(virl::kWallPicture.minPixels == 256 * 256);
    std::vector<PictureRule> l = {
        {gen::dataFileName(virl::kProductionFont.path), gen::kFontSheetWidth, gen::kFontSheetHeight, Kind::Font},
        rule(virl::kEnvPicture, Kind::Colour),
        rule(virl::kLogoPicture, Kind::Colour),
        rule(virl::kLogoAlphaPicture, Kind::Opacity),
        {gen::dataFileName(virl::kWallPicture.path), 256, 256, Kind::Colour},
        rule(virl::kTitlePicture, Kind::Colour),
        rule(virl::kTitleAlphaPicture, Kind::Opacity),
        rule(virl::kGreetsPicture, Kind::Colour),
    };
    for (const virl::PictureNeed& need : virl::kCreditPictures) l.push_back(rule(need, Kind::Colour));
    for (const virl::PictureNeed& need : virl::kCreditAlphaPictures) l.push_back(rule(need, Kind::Opacity));
    l.push_back(rule(virl::kOverlayPicture, Kind::Colour));
    l.push_back(rule(virl::kOverlayAlphaPicture, Kind::Opacity));
    l.push_back(rule(virl::kFlowerPicture, Kind::Colour));
    l.push_back(rule(virl::kDuskPicture, Kind::Colour));
    l.push_back({gen::dataFileName(virl::kBorgPicture.path), virl::kBorgPicture.minWidth, gen::kBorgRows, Kind::Colour});
    l.push_back(rule(virl::kFlarePicture, Kind::Flare));
    return l;
  }();
  return list;
}

std::string dataPath(const std::string& name) { return std::string(VIRL_DATA_DIR) + "/" + name; }

gen::RgbPicture load(const std::string& name) {
  gen::RgbPicture p;
  EXPECT_TRUE(gen::readPng(dataPath(name), p)) << name;
  return p;
}

int green6(const gen::RgbPicture& p, int x, int y) { return p.at(x, y)[1] >> 2; }

TEST(PictureFiles, EveryFileHasTheSizeItsSceneReads) {
  ASSERT_EQ(pictures().size(), gen::pictureFileNames().size());
  for (const PictureRule& rule : pictures()) {
    SCOPED_TRACE(rule.name);
    const gen::RgbPicture p = load(rule.name);
    EXPECT_EQ(p.width, rule.width);
    EXPECT_GE(p.height, rule.minHeight);
    EXPECT_EQ(gen::checkPicture(rule.name, p), "");
  }
}

TEST(PictureFiles, OpacityPicturesAreGreyAndMatchTheirPartners) {
  for (const PictureRule& rule : pictures()) {
    if (rule.kind != Kind::Opacity) continue;
    SCOPED_TRACE(rule.name);
    const gen::RgbPicture alpha = load(rule.name);
    std::string partner = rule.name;
    partner.replace(partner.find("-alpha.png"), 10, ".png");
    const gen::RgbPicture colour = load(partner);
    EXPECT_EQ(alpha.width, colour.width);
    EXPECT_EQ(alpha.height, colour.height);
    int soft = 0, opaque = 0;
    for (int y = 0; y < alpha.height; ++y)
      for (int x = 0; x < alpha.width; ++x) {
        const uint8_t* c = alpha.at(x, y);
        ASSERT_TRUE(c[0] == c[1] && c[1] == c[2]) << x << "," << y;
        const int a = green6(alpha, x, y);
        opaque += a == 63;
        soft += a > 0 && a < 63;
      }
    EXPECT_GT(opaque, 500);
    EXPECT_GT(soft, 100) << "edges must be antialiased";
  }
}

TEST(PictureFiles, ShownPicturesStayInsideTheAreasTheScenesDraw) {
  // The logo rows 51..188, columns 15..309 (the rows jitter sideways, so the
  // window's own edge columns stay clear); the title's window columns 30..284
  // and the rows above the lower frame line; the overlay's left half.
  struct Area { const char* path; int x0, y0, x1, y1; };
  const Area areas[] = {{virl::kLogoAlphaPicture.path, 16, 52, 308, 187},
                        {virl::kTitleAlphaPicture.path, 31, 46, 283, 184},
                        {virl::kOverlayAlphaPicture.path, 0, 0, 149, 239}};
  for (const Area& area : areas) {
    SCOPED_TRACE(area.path);
    const gen::RgbPicture p = load(gen::dataFileName(area.path));
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (x < area.x0 || x > area.x1 || y < area.y0 || y > area.y1)
          { ASSERT_EQ(green6(p, x, y), 0) << x << "," << y; }
  }
}

TEST(PictureFiles, CreditsAreCentredOnTheZoomCentre) {
  for (const virl::PictureNeed& need : virl::kCreditAlphaPictures) {
    SCOPED_TRACE(need.path);
    const gen::RgbPicture p = load(gen::dataFileName(need.path));
    // Box of the fully opaque lettering.
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (green6(p, x, y) == 63) {
          x0 = std::min(x0, x); y0 = std::min(y0, y);
          x1 = std::max(x1, x); y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, x0);
    EXPECT_NEAR((x0 + x1) / 2.0, 160, 6);
    EXPECT_NEAR((y0 + y1) / 2.0, 120, 6);
    for (int x = 0; x < p.width; ++x) EXPECT_EQ(green6(p, x, 0), 0);
    for (int y = 0; y < p.height; ++y) EXPECT_EQ(green6(p, 0, y), 0);
  }
}

TEST(PictureFiles, FlareIsASoftRoundGlowWithBlackCorners) {
  const gen::RgbPicture p = load(gen::dataFileName(virl::kFlarePicture.path));
  const int last = virl::kFlarePicture.minWidth - 1, mid = virl::kFlarePicture.minWidth / 2;  // 15, 8
  for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(p.rgb565(x, y), 0);
  EXPECT_EQ(green6(p, mid - 1, mid - 1), 63);
  EXPECT_EQ(green6(p, mid, mid), 63);
  // Round: the same strength at the same distance in all four directions.
  for (int d = 1; d < mid - 1; ++d) {
    EXPECT_EQ(p.at(mid + d, mid)[1], p.at(mid - 1 - d, mid - 1)[1]);
    EXPECT_EQ(p.at(mid, mid + d)[1], p.at(mid - 1, mid - 1 - d)[1]);
  }
}

TEST(PictureFiles, GreetingsAreTextOnBlackFromTheFirstWallOn) {
  const gen::RgbPicture p = load(gen::dataFileName(virl::kGreetsPicture.path));
  const int w = virl::kGreetsPicture.minWidth, h = virl::kGreetsPicture.minHeight;  // 512 x 15
  int litFirstWall = 0, black = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool lit = p.rgb565(x, y) != 0;
      black += !lit;
      if (lit && x < 22) ++litFirstWall;
    }
  EXPECT_GT(litFirstWall, 20);
  EXPECT_GT(black, w * h / 2);
  // The picture wraps at its row length: its last columns are black, no cut letter.
  for (int y = 0; y < h; ++y)
    for (int x = w - 7; x < w; ++x) EXPECT_EQ(p.rgb565(x, y), 0);
}

TEST(PictureFiles, FontSheetReadsThroughTheProgramsOwnLoader) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  virl::Screen::instance();
  const std::string path = dataPath(gen::dataFileName(virl::kProductionFont.path));
  const virl::Image font(path.c_str());
  ASSERT_GE(font.width, 128);
  ASSERT_GE(font.height, 45);
  const auto at = [&](int x, int y) { return font.pixels[y * font.width + x]; };
  EXPECT_EQ(at(0, 0), 0xF81F) << "the space cell is transparent";
  // "A" (glyph 33) is in the cell at (8, 18): inked inside, transparent in its last column.
  int ink = 0;
  for (int y = 18; y < 27; ++y) {
    for (int x = 8; x < 16; ++x) ink += at(x, y) != 0xF81F;
    EXPECT_EQ(at(15, y), 0xF81F);
  }
  EXPECT_GT(ink, 12);
  // The middle bar pieces b and e are the same in every column, so they tile.
  for (int piece : {'b', 'e'}) {
    const int g = piece - 32, cx = (g % 16) * 8, cy = (g / 16) * 9;
    for (int y = 0; y < 9; ++y)
      for (int x = 1; x < 8; ++x) EXPECT_EQ(at(cx + x, cy + y), at(cx, cy + y));
  }
}

// The checks the generator runs before writing must catch what they exist for.
TEST(PictureChecks, RejectTheFaultsTheyGuardAgainst) {
  const std::string fontName = gen::dataFileName(virl::kProductionFont.path);
  const std::string flareName = gen::dataFileName(virl::kFlarePicture.path);
  const std::string logoAlphaName = gen::dataFileName(virl::kLogoAlphaPicture.path);
  const std::string wallName = gen::dataFileName(virl::kWallPicture.path);
  const gen::RgbPicture font = load(fontName);
  const gen::RgbPicture flare = load(flareName);
  const gen::RgbPicture logoAlpha = load(logoAlphaName);
  const gen::RgbPicture wall = load(wallName);
  struct Case {
    std::string file;
    gen::RgbPicture picture;
    void (*spoil)(gen::RgbPicture&);
    bool validBefore = true;
  };
  const Case cases[] = {
      {fontName, font, [](gen::RgbPicture& p) { p.at(8 + 7, 18 + 3)[1] = 200; }},       // "A" reaches column 7
      {fontName, font, [](gen::RgbPicture& p) { p.at(9, 20)[0] = 250; p.at(9, 20)[1] = 2; p.at(9, 20)[2] = 250; }},
      {flareName, flare, [](gen::RgbPicture& p) { p.at(15, 15)[0] = p.at(15, 15)[1] = p.at(15, 15)[2] = 9; }},
      {logoAlphaName, logoAlpha, [](gen::RgbPicture& p) { p.at(12, 100)[0] = p.at(12, 100)[1] = p.at(12, 100)[2] = 80; }},
      {logoAlphaName, logoAlpha, [](gen::RgbPicture& p) { p.at(160, 100)[2] ^= 1; }},  // not grey
      {wallName, wall, [](gen::RgbPicture& p) { for (int x = 0; x < 256; ++x) p.at(x, 255)[0] ^= 0x80; }},
      {gen::dataFileName(virl::kTitlePicture.path),  // one row short
       gen::RgbPicture(virl::kTitlePicture.minWidth, virl::kTitlePicture.minHeight - 1), [](gen::RgbPicture&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gen::RgbPicture p = c.picture;
    if (c.validBefore) {
      EXPECT_EQ(gen::checkPicture(c.file, p), "") << "fixture must pass unspoilt";
    }
    c.spoil(p);
    EXPECT_NE(gen::checkPicture(c.file, p), "");
  }
}

}  // namespace
