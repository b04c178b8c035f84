// Command-line options: accepted combinations and the values they give, and
// every kind of refusal (unknown option, missing or bad value, repetition,
// conflicting modes) with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace virl {
namespace {

// Builds an argv from a list of strings, runs parseOptions over it, and compares the resulting
// Options or the error text with expected values. The two table tests give each row a new Options
// and error string, so no row sees what an earlier one left. EveryCallStartsAFreshScan does the
// opposite and passes one Options through a run of accepted and refused calls, so leftovers would
// show. The last two tests parse nothing and read only the texts of usageLine and helpText.
bool parse(std::vector<std::string> args, Options& options, std::string& error) {
  // The program name goes in before any pointer is taken, because inserting moves the strings.
  // args is a copy, so the caller's table row stays as it was.
  args.insert(args.begin(), "virl");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here on, and they
  // are valid only until this function returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  // C programs get a null after the last argument, which argc does not count: for --scale 3, argc
  // is 3 and argv holds 4 entries.
  argv.push_back(nullptr);
  return parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

// One accepted command line and the whole result expected from it. Fields the line does not set
// carry their defaults (scale 1, no fullscreen, empty path, Y4m, 0 ms), so an option that disturbs
// a field it should leave alone fails its row.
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
      {{"--version", "--bogus"}, RunMode::Version, 1, false, "", VideoFormat::Y4m, 0},
      // GNU forms: attached values, abbreviations, "--" ending the options.
      {{"--scale=3"}, RunMode::Play, 3, false, "", VideoFormat::Y4m, 0},
      {{"--scal=2", "--full"}, RunMode::Play, 2, true, "", VideoFormat::Y4m, 0},
      {{"--render=-", "--scale", "2"}, RunMode::Render, 2, false, "-", VideoFormat::Y4m, 0},
      {{"--screenshot=33", "f.png"}, RunMode::Screenshot, 1, false, "f.png", VideoFormat::Y4m, 33},
      {{"--hashes", "--scale"}, RunMode::Hashes, 1, false, "--scale", VideoFormat::Y4m, 0},  // a value, not an option
      {{"--scale", "2", "--"}, RunMode::Play, 2, false, "", VideoFormat::Y4m, 0},
      // The lossless capture: only for Matroska, before or after --render, at any scale.
      {{"--lossless", "--render", "x.mkv", "--scale", "3"}, RunMode::Render, 3, false, "x.mkv",
       VideoFormat::MkvLossless, 0},
      {{"--render", "X.MKV", "--loss"}, RunMode::Render, 1, false, "X.MKV", VideoFormat::MkvLossless, 0},
  };
  for (const Accepted& c : cases) {
    Options options;
    std::string error;
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    // A refused row ends the test here, since its fields would mean nothing; the checks below only
    // record a mismatch and go on.
    ASSERT_TRUE(parse(c.args, options, error)) << line << ": " << error;
    EXPECT_EQ(options.mode, c.mode) << line;
    EXPECT_EQ(options.scale, c.scale) << line;
    EXPECT_EQ(options.fullscreen, c.fullscreen) << line;
    // The path is left open for help alone; a version row must still give an empty one.
    if (c.mode != RunMode::Help) {
      EXPECT_EQ(options.path, c.path) << line;
    }
    EXPECT_EQ(options.videoFormat, c.format) << line;
    EXPECT_EQ(options.screenshotMs, c.screenshotMs) << line;
  }
}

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
      {"--scale=2x"},
      {"--scale=4294967297"},  // wraps to 1 in 32 bits
      {"--scale=18446744073709551617"},  // wraps to 1 in 64 bits
      {"--screenshot=4294967296", "a.png"},
      {"--s", "2"},  // ambiguous: --scale or --screenshot
      {"--fullscreen=yes"},
      {"-x"},
      {"--", "--scale", "2"},  // after "--" nothing is an option, and the program takes no files
      {"--scale", "2", "extra"},
      {"--lossless"},
      {"--lossless", "--render", "a.mp4"},
      {"--render", "a.y4m", "--lossless"},
      {"--lossless", "--render", "-"},
      {"--lossless", "--lossless", "--render", "a.mkv"},
      {"--lossless", "--screenshot", "5", "a.png"},
  };
  for (const auto& args : cases) {
    // Only the return value and the error are checked below, so these rows do not settle what a
    // refused parse leaves in options.
    Options options;
    std::string error;
    std::string line;
    // The quotes make empty and blank arguments visible in a failure message: '--scale' '' against
    // '--scale' ' 2'.
    for (const std::string& arg : args) line += "'" + arg + "' ";
    EXPECT_FALSE(parse(args, options, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_EQ(error.find('\n'), std::string::npos) << line;
  }
}

TEST(Options, EveryCallStartsAFreshScan) {
  // getopt keeps its position between calls; a stale one would skip options
  // or read past the end of a shorter command line.
  Options options;
  std::string error;
  // Repeating the sequence also puts its first call after an accepted one, --fullscreen from the
  // round before. Within a round argc goes 4, 3, 1, 3, 2, so both shorter and longer lines follow
  // a refusal or a success.
  for (int round = 0; round < 3; ++round) {
    ASSERT_FALSE(parse({"--scale", "2", "--bogus"}, options, error));
    ASSERT_TRUE(parse({"--scale", "3"}, options, error)) << error;
    EXPECT_EQ(options.scale, 3);
    ASSERT_TRUE(parse({}, options, error)) << error;
    // The same object held 3 a moment ago, so this passes only if parseOptions puts the defaults
    // back itself, even when no argument is given.
    EXPECT_EQ(options.scale, 1);
    ASSERT_FALSE(parse({"--screenshot", "5"}, options, error));
    ASSERT_TRUE(parse({"--fullscreen"}, options, error)) << error;
    EXPECT_TRUE(options.fullscreen);
  }
}

TEST(Options, UsageIsOneLineNamingEveryOption) {
  const std::string usage = usageLine();
  EXPECT_EQ(usage.find('\n'), std::string::npos);
  const std::string help = helpText();
  for (const char* option :
       {"--help", "--version", "--scale", "--fullscreen", "--render", "--lossless", "--screenshot", "--hashes"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Alt+Enter is a key, not an option, so only the help text has to name it.
  EXPECT_NE(help.find("Alt+Enter"), std::string::npos);
}

TEST(Options, HelpLinesFitIn80Columns) {
  // A terminal of 80 columns shows every line of --help without wrapping.
  const std::string text = helpText();
  size_t start = 0;
  int number = 1;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; without this, end would be npos and the length huge. For
    // "ab\ncd" the lines are 0 to 2 and 3 to 5, and then start becomes 6 and the loop ends.
    if (end == std::string::npos) end = text.size();
    // The length is in bytes, so a character of several bytes in UTF-8 counts more than once
    // toward the 80.
    EXPECT_LE(end - start, 80u) << "line " << number << ": " << text.substr(start, end - start);
    start = end + 1;
    ++number;
  }
}

}  // namespace
}  // namespace virl
