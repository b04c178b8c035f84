// Command-line options: accepted combinations and the values they give, and
// every kind of refusal (unknown option, missing or bad value, repetition,
// conflicting modes) with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"

namespace virl {
namespace {

// `args` is a copy, so it can take the program name as entry 0. The pointers in `argv` refer to
// its strings and are collected only after the insertion, which may move them. The closing null is
// not part of the count.
bool parse(std::vector<std::string> args, Options& options, std::string& error) {
  args.insert(args.begin(), "virl");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

// Each row gives the full expected result, including the defaults of options it does not mention.
struct Accepted {
  std::vector<std::string> args;
  RunMode mode;
  int32_t scale;
  bool fullscreen;
  std::string path;
  VideoFormat format;
  uint32_t screenshotMs;
};

TEST(Options, AcceptedCommandLines) {
  // Some rows fix finer points: the ending is matched regardless of case and taken from the file
  // name, so `a.b/x.MP4` is Mp4; `-` has no ending and gives Y4m; `-x.png` is taken as a path
  // despite its dash.
  const Accepted cases[] = {
      {{}, RunMode::Play, 1, false, "", VideoFormat::Y4m, 0},
      {{"--scale", "3"}, RunMode::Play, 3, false, "", VideoFormat::Y4m, 0},
      {{"--scale", "8", "--fullscreen"}, RunMode::Play, 8, true, "", VideoFormat::Y4m, 0},
      {{"--fullscreen"}, RunMode::Play, 1, true, "", VideoFormat::Y4m, 0},
      {{"--render", "out.y4m"}, RunMode::Render, 1, false, "out.y4m", VideoFormat::Y4m, 0},
      {{"--render", "-"}, RunMode::Render, 1, false, "-", VideoFormat::Y4m, 0},
      {{"--scale", "2", "--render", "a.b/x.MP4"}, RunMode::Render, 2, false, "a.b/x.MP4", VideoFormat::Mp4, 0},
      {{"--render", "x.mkv"}, RunMode::Render, 1, false, "x.mkv", VideoFormat::Mkv, 0},
      {{"--render", "x.webm", "--scale", "4"}, RunMode::Render, 4, false, "x.webm", VideoFormat::Webm, 0},
      {{"--screenshot", "0", "f.png"}, RunMode::Screenshot, 1, false, "f.png", VideoFormat::Y4m, 0},
      {{"--screenshot", "186383", "-x.png", "--scale", "2"}, RunMode::Screenshot, 2, false, "-x.png",
       VideoFormat::Y4m, 186383},
      {{"--hashes", "frames.txt"}, RunMode::Hashes, 1, false, "frames.txt", VideoFormat::Y4m, 0},
      {{"--scale", "1", "--help"}, RunMode::Help, 1, false, "", VideoFormat::Y4m, 0},
      {{"-h", "--bogus"}, RunMode::Help, 1, false, "", VideoFormat::Y4m, 0},  // help wins over what follows
  };
  for (const Accepted& c : cases) {
    Options options;
    std::string error;
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    // Stops here on failure, because the values checked below mean nothing after a refusal.
    ASSERT_TRUE(parse(c.args, options, error)) << line << ": " << error;
    EXPECT_EQ(options.mode, c.mode) << line;
    EXPECT_EQ(options.scale, c.scale) << line;
    EXPECT_EQ(options.fullscreen, c.fullscreen) << line;
    // No path is expected for help, so whatever it holds is not compared.
    if (c.mode != RunMode::Help) {
      EXPECT_EQ(options.path, c.path) << line;
    }
    EXPECT_EQ(options.videoFormat, c.format) << line;
    EXPECT_EQ(options.screenshotMs, c.screenshotMs) << line;
  }
}

// Scale is tested just outside its range of 1 to 8, with stray characters around the digit, and
// with a number too large for 64 bits. 86400001 is one millisecond more than 24 hours. A repeated
// option is refused even when both values agree, and `.y4m` is refused because nothing precedes
// the ending.
TEST(Options, RefusedCommandLines) {
  const std::vector<std::string> cases[] = {
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "9"},
      {"--scale", "-2"},
      {"--scale", "2x"},
      {"--scale", " 2"},
      {"--scale", ""},
      {"--scale", "99999999999999999999"},
      {"--scale", "2", "--scale", "2"},
      {"--fullscreen", "--fullscreen"},
      {"--render"},
      {"--render", ""},
      {"--render", "out.avi"},
      {"--render", "y4m"},
      {"--render", ".y4m"},
      {"--render", "a.y4m", "--render", "b.y4m"},
      {"--render", "a.y4m", "--screenshot", "5", "b.png"},
      {"--hashes", "h.txt", "--render", "a.y4m"},
      {"--render", "a.y4m", "--fullscreen"},
      {"--fullscreen", "--screenshot", "5", "b.png"},
      {"--screenshot", "5"},
      {"--screenshot", "x", "a.png"},
      {"--screenshot", "5", "a.jpg"},
      {"--screenshot", "86400001", "a.png"},
      {"--bogus"},
      {"scale"},
      {"--scale=2"},
  };
  for (const auto& args : cases) {
    Options options;
    std::string error;
    std::string line;
    // The quotes keep empty and blank arguments visible in a failure message.
    for (const std::string& arg : args) line += "'" + arg + "' ";
    EXPECT_FALSE(parse(args, options, error)) << line;
    // A refusal must give its reason as a single line.
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_EQ(error.find('\n'), std::string::npos) << line;
  }
}

// The list is written out by hand, so a new option has to be added here before its presence in
// both texts is checked.
TEST(Options, UsageIsOneLineNamingEveryOption) {
  const std::string usage = usageLine();
  EXPECT_EQ(usage.find('\n'), std::string::npos);
  const std::string help = helpText();
  for (const char* option : {"--help", "--scale", "--fullscreen", "--render", "--screenshot", "--hashes"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // This key combination is no option, so only the longer help text is searched for it.
  EXPECT_NE(help.find("Alt+Enter"), std::string::npos);
}

}  // namespace
}  // namespace virl
