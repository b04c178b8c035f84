// Option parsing: every option at most once, values checked in full (digits
// only, ranges, file name extensions) so a typo never starts a long render.
#include "driver/options.h"

#include <cstring>
#include <strings.h>

#include <utility>

#include "gfx/screen_scale.h"

namespace virl {
namespace {

constexpr uint32_t kMaxScreenshotMs = 24u * 60u * 60u * 1000u;  // a day: far past the timeline's end

// Parses a decimal number of digits only, at most maxValue.
bool parseUnsigned(const char* text, uint32_t maxValue, uint32_t& value) {
  // Null and empty text are refused here; otherwise the loop would run zero times and an empty
  // argument would pass as 0.
  if (!text || !*text) return false;
  uint64_t number = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    number = number * 10 + static_cast<uint64_t>(*p - '0');
    // Testing after each digit keeps number at most maxValue * 10 + 9 before the next test, so 64
    // bits cannot overflow however long the text is. With maxValue 8, "12" is 1 after the first
    // digit and fails at 12. Leading zeros pass, and value stays untouched on failure.
    if (number > maxValue) return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The strict comparison demands at least one character before the suffix, so a bare ".png" is
  // refused, and it keeps the pointer inside the text. Case is ignored: "A.PNG" matches ".png".
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

bool videoFormatFor(const std::string& path, VideoFormat& format) {
  // A lone "-" has no extension to judge by and is taken as Y4M. format is written only when a
  // case matches.
  if (path == "-" || endsWith(path, ".y4m")) format = VideoFormat::Y4m;
  else if (endsWith(path, ".mp4")) format = VideoFormat::Mp4;
  else if (endsWith(path, ".mkv")) format = VideoFormat::Mkv;
  else if (endsWith(path, ".webm")) format = VideoFormat::Webm;
  else return false;
  return true;
}

// Records why the command line was refused; always false.
bool fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

}  // namespace

const char* usageLine() {
  return "usage: virl [--help] [--scale N] [--fullscreen] [--render FILE.y4m|.mp4|.mkv|.webm] "
         "[--screenshot MS FILE.png] [--hashes FILE]";
}

const char* helpText() {
  return "Without options: plays the production in a 320x240 window (run it from the folder "
         "that holds data/).\n"
         "  --help               this list\n"
         "  --scale N            enlarge by whole pixels, N from 1 to 8: a 320N x 240N window, "
         "video or picture\n"
         "  --fullscreen         fill the screen with the largest whole-pixel enlargement, "
         "centred on black\n"
         "                       (Alt+Enter switches between window and fullscreen while it "
         "runs)\n"
         "  --render FILE        render the whole timeline offline, without window and sound "
         "device:\n"
         "                       FILE.y4m (or - for standard output) writes YUV4MPEG2 at "
         "1000:33 fps and the\n"
         "                       soundtrack beside it; .mp4, .mkv, .webm encode with ffmpeg\n"
         "  --screenshot MS FILE.png\n"
         "                       render up to song time MS (milliseconds) and save the frame "
         "shown then\n"
         "  --hashes FILE        print a hash of each frame listed in FILE (lines \"MS [HASH] "
         "LABEL\"),\n"
         "                       in the same format; used by the golden-frame test\n";
}

// Arguments are read left to right and the first error ends the parse, leaving options partly
// filled, so a caller may use them only after true. Each branch checks that its values exist
// before reading them, then moves i past them.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  options = Options{};
  bool scaleGiven = false;
  bool outputGiven = false;  // --render, --screenshot and --hashes exclude each other
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int valuesLeft = argc - 1 - i;
    if (arg == "--help" || arg == "-h") {
      // Help wins at once: arguments after it are not looked at, while an error before it has
      // already been reported.
      options.mode = RunMode::Help;
      return true;
    } else if (arg == "--fullscreen") {
      if (options.fullscreen) return fail(error, "--fullscreen given twice");
      options.fullscreen = true;
    } else if (arg == "--scale") {
      uint32_t scale = 0;
      if (scaleGiven) return fail(error, "--scale given twice");
      // The count is tested first so that argv is not read past its last argument. parseUnsigned
      // has only an upper limit, so 0 gets through it and is caught by the last test.
      if (valuesLeft < 1 || !parseUnsigned(argv[i + 1], kMaxScreenScale, scale) || scale < 1)
        return fail(error, "--scale needs a whole number from 1 to 8");
      options.scale = static_cast<int32_t>(scale);
      scaleGiven = true;
      ++i;
    } else if (arg == "--render" || arg == "--hashes") {
      if (outputGiven) return fail(error, "--render, --screenshot and --hashes exclude each other");
      if (valuesLeft < 1 || !*argv[i + 1]) return fail(error, arg + " needs a file name");
      options.path = argv[i + 1];
      if (arg == "--render") {
        if (!videoFormatFor(options.path, options.videoFormat))
          return fail(error, "--render needs a file ending in .y4m, .mp4, .mkv or .webm (or -)");
        options.mode = RunMode::Render;
      } else {
        options.mode = RunMode::Hashes;
      }
      outputGiven = true;
      ++i;
    } else if (arg == "--screenshot") {
      if (outputGiven) return fail(error, "--render, --screenshot and --hashes exclude each other");
      // Both values must be present before either is read: for "--screenshot 1500 a.png" at i = 1,
      // argc is 4 and valuesLeft is 2.
      if (valuesLeft < 2 || !parseUnsigned(argv[i + 1], kMaxScreenshotMs, options.screenshotMs))
        return fail(error, "--screenshot needs a song time in milliseconds and a file name");
      options.path = argv[i + 2];
      if (!endsWith(options.path, ".png")) return fail(error, "--screenshot needs a file ending in .png");
      options.mode = RunMode::Screenshot;
      outputGiven = true;
      // Skips the time and the file name; the loop's own ++i then reaches the next option.
      i += 2;
    } else {
      return fail(error, "unknown option " + arg);
    }
  }
  // This waits until the loop is done because the options may come in either order: --fullscreen
  // before or after --render is refused alike.
  if (options.fullscreen && options.mode != RunMode::Play)
    return fail(error, "--fullscreen only applies to playing in a window");
  return true;
}

}  // namespace virl
