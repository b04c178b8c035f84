// Every scene that loads pictures ends the program with "error loading
// <path>" and status 1 when one of them is smaller than the rows and columns
// it reads: one table of scene x picture x size. Each case writes the scene's
// pictures at the least size it reads, then one of them again one row or
// column short (or in another shape with too few pixels), so only that
// picture can be the one named.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/random.h"
#include "flower_fixture.h"
#include "scene_support.h"
#include "scenes/credits_scene.h"
#include "scenes/flare_scene.h"
#include "scenes/flower_scene.h"
#include "scenes/logo_overlay_scene.h"
#include "scenes/spider_scene.h"
#include "scenes/title_scene.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

using test::FixtureFolder;
using test::writePicture;

struct FixturePicture {
  const char* file;  // under data/
  int width;
  int height;
};

// A scene, the pictures it loads at the size it reads them, and the other
// files it reads (false when one of them cannot be had).
struct SceneFixture {
  const char* name;
  std::vector<FixturePicture> pictures;
  bool (*writeOthers)();
  void (*build)();
};

template <typename Scene>
void build() {
  Scene scene;
}

bool writeNothing() { return true; }
bool writeFlowerMesh() {
  test::writeFlowerMesh("data/flow");
  return true;
}
bool copySpiderMesh() { return FixtureFolder::copyGenerated("spid"); }

const SceneFixture kCredits{"Credits",
                            {{"credits-ostrel.png", 320, 239},
                             {"credits-bamwick.png", 320, 239},
                             {"credits-tedro.png", 320, 239},
                             {"credits-ilvane.png", 320, 239},
                             {"credits-ostrel-alpha.png", 320, 239},
                             {"credits-bamwick-alpha.png", 320, 239},
                             {"credits-tedro-alpha.png", 320, 239},
                             {"credits-ilvane-alpha.png", 320, 239},
                             {"flarealpha16.png", 16, 16}},
                            writeNothing,
                            build<CreditsScene>};
const SceneFixture kLogoOverlay{"LogoOverlay",
                                {{"logo-overlay.png", 320, 240}, {"logo-overlay-alpha.png", 320, 240}},
                                writeNothing,
                                build<LogoOverlayScene>};
const SceneFixture kFlare{"Flare",
                          {{"borgitytsi.png", 320, 240}, {"flarealpha16.png", 16, 16}},
                          writeNothing,
                          build<FlareScene>};
const SceneFixture kFlower{"Flower",
                           {{"flower.png", 256, 256}, {"flarealpha16.png", 16, 16}, {"kukkatausta.png", 640, 240}},
                           writeFlowerMesh,
                           build<FlowerScene>};
const SceneFixture kSpider{"Spider",
                           {{"env.png", 256, 256},
                            {"quastel-logo-png.png", 320, 189},
                            {"quastel-logo-png-alpha.png", 320, 189}},
                           copySpiderMesh,
                           build<SpiderScene>};
const SceneFixture kTitle{"Title",
                          {{"seinae.png", 256, 256}, {"title.png", 320, 195}, {"title-alpha.png", 320, 195}},
                          writeNothing,
                          build<TitleScene>};

const SceneFixture* const kScenes[] = {&kCredits, &kLogoOverlay, &kFlare, &kFlower, &kSpider, &kTitle};

struct BadPicture {
  const SceneFixture* scene;
  FixturePicture picture;  // written over the scene's own
};

void PrintTo(const BadPicture& c, std::ostream* out) {
  *out << c.scene->name << ": " << c.picture.file << " " << c.picture.width << "x" << c.picture.height;
}

const BadPicture kBadPictures[] = {
    {&kCredits, {"credits-tedro.png", 320, 238}},
    {&kCredits, {"credits-ostrel.png", 319, 239}},
    {&kCredits, {"credits-ilvane-alpha.png", 320, 238}},
    {&kCredits, {"credits-bamwick-alpha.png", 240, 320}},
    {&kCredits, {"flarealpha16.png", 16, 15}},
    {&kLogoOverlay, {"logo-overlay.png", 320, 239}},
    {&kLogoOverlay, {"logo-overlay.png", 160, 240}},
    {&kLogoOverlay, {"logo-overlay-alpha.png", 319, 240}},
    {&kLogoOverlay, {"logo-overlay-alpha.png", 320, 120}},
    {&kFlare, {"borgitytsi.png", 320, 239}},
    {&kFlare, {"borgitytsi.png", 319, 400}},
    {&kFlare, {"flarealpha16.png", 15, 16}},
    {&kFlare, {"flarealpha16.png", 16, 15}},
    {&kFlower, {"flower.png", 255, 256}},
    {&kFlower, {"flower.png", 256, 255}},
    {&kFlower, {"kukkatausta.png", 639, 240}},
    {&kFlower, {"kukkatausta.png", 640, 239}},
    {&kFlower, {"kukkatausta.png", 320, 480}},
    {&kFlower, {"flarealpha16.png", 15, 16}},
    {&kSpider, {"env.png", 255, 256}},
    {&kSpider, {"env.png", 256, 255}},
    {&kSpider, {"quastel-logo-png.png", 320, 188}},
    {&kSpider, {"quastel-logo-png.png", 319, 189}},
    {&kSpider, {"quastel-logo-png-alpha.png", 320, 188}},
    {&kTitle, {"seinae.png", 255, 256}},  // the wall is read as 65,536 pixels in any shape
    {&kTitle, {"title.png", 320, 194}},
    {&kTitle, {"title.png", 319, 195}},
    {&kTitle, {"title-alpha.png", 320, 194}},
    {&kTitle, {"title-alpha.png", 300, 195}},
};

void prepareScene() {
  fixture::ensureTables();
  test::PatternBuilder().install();
  demoSrand(1);
}

void writeFlat(const FixturePicture& p) {
  // Green 63: opaque where the picture is read as opacity.
  writePicture(p.file, p.width, p.height, std::vector<uint16_t>(static_cast<size_t>(p.width) * p.height, 0x07E0));
}

// The fixture itself loads: each bad case differs from a scene that builds
// by its one picture.
class SceneLeastPicturesTest : public ::testing::TestWithParam<const SceneFixture*> {
 protected:
  void SetUp() override { prepareScene(); }
};

TEST_P(SceneLeastPicturesTest, Load) {
  const SceneFixture& scene = *GetParam();
  FixtureFolder folder(scene.name);
  for (const FixturePicture& p : scene.pictures) writeFlat(p);
  if (!scene.writeOthers()) GTEST_SKIP() << "a generated file the scene reads is missing";
  scene.build();
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLeastPicturesTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<const SceneFixture*>& info) {
                           return std::string(info.param->name);
                         });

class SceneBadPictureDeathTest : public ::testing::TestWithParam<BadPicture> {
 protected:
  void SetUp() override { prepareScene(); }
};

TEST_P(SceneBadPictureDeathTest, EndsWithTheLoadingError) {
  const BadPicture& c = GetParam();
  FixtureFolder folder(c.scene->name);
  for (const FixturePicture& p : c.scene->pictures) writeFlat(p);
  // The spider reads its generated mesh after its pictures: every case holds without it.
  c.scene->writeOthers();
  writeFlat(c.picture);
  const std::string message = std::string("^error loading data/") + c.picture.file + "\n$";
  EXPECT_EXIT(
      {
        test::printLoadingErrorsToStderr();
        c.scene->build();
      },
      ::testing::ExitedWithCode(1), message);
}

std::string caseName(const ::testing::TestParamInfo<BadPicture>& info) {
  std::string name = std::string(info.param.scene->name) + "_";
  for (const char* c = info.param.picture.file; *c && *c != '.'; ++c) name += (*c == '-') ? '_' : *c;
  return name + "_" + std::to_string(info.param.picture.width) + "x" + std::to_string(info.param.picture.height);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SceneBadPictureDeathTest, ::testing::ValuesIn(kBadPictures), caseName);

}  // namespace
}  // namespace virl
