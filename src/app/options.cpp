// Option parsing with the C library's getopt_long, in the GNU manner:
// `--scale=3` and `--scale 3` alike, unambiguous abbreviations of long
// options, `--` ends the options, `-h` for `--help`. Every option at most
// once, values checked in full (digits only with an overflow check, ranges,
// file name extensions) so a typo never starts a long render. Safe to call
// any number of times: getopt's scan state is reset on every call.
#include "app/options.h"

#include <getopt.h>
#include <strings.h>

#include <cstring>

#include <utility>

#include "player/player.h"
#include "base/parse_integer.h"
#include "gfx/screen_scale.h"

namespace virl {
namespace {

constexpr const char* kAudioDelayNeeds = "--audio-delay needs whole milliseconds from -1000 to 1000";
constexpr uint32_t kMaxScreenshotMs = 24u * 60u * 60u * 1000u;  // a day: far past the timeline's end

// Parses a decimal number of digits only, at most maxValue.
bool parseUnsigned(const char* text, uint32_t maxValue, uint32_t& value) {
  if (!text || !*text) return false;
  uint64_t number = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    number = number * 10 + static_cast<uint64_t>(*p - '0');
    if (number > maxValue) return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

bool videoFormatFor(const std::string& path, VideoFormat& format) {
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
  return "usage: virl [--help] [--version] [--scale N] [--fullscreen] [--audio-delay MS] "
         "[--render FILE.y4m|.mp4|.mkv|.webm] [--lossless] [--screenshot MS FILE.png] [--hashes FILE]";
}

const char* versionLine() { return "virl " VIRL_VERSION; }

// Every line fits in 80 columns; the manual page is made from this text.
const char* helpText() {
  return "Usage: virl [--scale N] [--fullscreen] [--audio-delay MS]\n"
         "  or:  virl [--scale N] [--lossless] --render FILE.y4m|.mp4|.mkv|.webm\n"
         "  or:  virl [--scale N] --screenshot MS FILE.png\n"
         "  or:  virl --hashes FILE\n"
         "  or:  virl --help | --version\n"
         "Plays the production in a 320x240 window. The data/ folder is looked for in\n"
         "the working folder, beside the program, then in share/virl/ of the\n"
         "installation.\n"
         "Keys: Space or k pauses and resumes, Left and Right jump one pattern back or\n"
         "forward, , and . one frame back or forward while paused, Home starts again,\n"
         "End goes to the last pattern, 0-9 jump to 0-90 % of the show, m mutes, - and\n"
         "+ (or =) move the picture 10 ms earlier or later against the sound, p shows\n"
         "position, frame rate, audio delay and latency, Alt+Enter switches between\n"
         "window and fullscreen, Escape quits.\n"
         "\n"
         "Options:\n"
         "  -h, --help            this list\n"
         "  --version             the program's version\n"
         "  --scale N             enlarge by whole pixels, N from 1 to 8: a 320N x 240N\n"
         "                        window, video or picture\n"
         "  --fullscreen          fill the screen with the largest whole-pixel\n"
         "                        enlargement, centred on black\n"
         "  --audio-delay MS      the sound is heard MS milliseconds later than the\n"
         "                        sound device and server report (-1000 to 1000;\n"
         "                        negative: earlier): the picture waits that much\n"
         "  --render FILE         render the whole timeline offline, without window and\n"
         "                        sound device: FILE.y4m (or - for standard output)\n"
         "                        writes YUV4MPEG2 at 1000:33 fps and the soundtrack\n"
         "                        beside it; .mp4, .mkv, .webm encode with ffmpeg\n"
         "  --lossless            with --render FILE.mkv: FFV1 in RGB, every frame\n"
         "                        exactly as drawn, with the soundtrack (for uploads)\n"
         "  --screenshot MS FILE.png\n"
         "                        render up to song time MS (milliseconds) and save\n"
         "                        the frame shown then\n"
         "  --hashes FILE         print a hash of each frame listed in FILE (lines\n"
         "                        \"MS [HASH] LABEL\") in the same format; used by the\n"
         "                        golden-frame test\n";
}

namespace {

enum OptionId {
  kHelp = 'h',
  kVersion = 256,
  kScale,
  kFullscreen,
  kRender,
  kHashes,
  kScreenshot,
  kLossless,
  kAudioDelay
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"scale", required_argument, nullptr, kScale},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"render", required_argument, nullptr, kRender},
    {"hashes", required_argument, nullptr, kHashes},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"lossless", no_argument, nullptr, kLossless},
    {"audio-delay", required_argument, nullptr, kAudioDelay},
    {nullptr, 0, nullptr, 0},
};

// The reason for an option that lacks its value.
std::string missingValue(int id) {
  switch (id) {
    case kScale: return "--scale needs a whole number from 1 to 8";
    case kRender: return "--render needs a file name";
    case kHashes: return "--hashes needs a file name";
    case kScreenshot: return "--screenshot needs a song time in milliseconds and a file name";
    case kAudioDelay: return kAudioDelayNeeds;
    default: return "an option needs a value";
  }
}

}  // namespace

RenderRequest renderRequestFor(const Options& options) {
  RenderRequest request;
  request.kind = options.mode == RunMode::Screenshot ? RenderKind::Screenshot
                 : options.mode == RunMode::Hashes   ? RenderKind::Hashes
                                                     : RenderKind::Video;
  request.scale = options.scale;
  request.path = options.path;
  request.videoFormat = options.videoFormat;
  request.screenshotMs = options.screenshotMs;
  return request;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  options = Options{};
  bool scaleGiven = false;
  bool outputGiven = false;  // --render, --screenshot and --hashes exclude each other
  bool lossless = false;
  bool audioDelayGiven = false;
  // getopt_long keeps its position in globals: start afresh on every call
  // (0 also makes glibc forget any state of an earlier, unfinished scan).
  // "+" stops at the first argument that is not an option instead of
  // reordering argv; ":" reports a missing value as ':'; opterr = 0 keeps
  // getopt's own messages off standard error.
  optind = 0;
  opterr = 0;
  for (;;) {
    int longIndex = -1;
    const int id = getopt_long(argc, argv, "+:h", kLongOptions, &longIndex);
    if (id == -1) break;
    const std::string arg = optind - 1 < argc && argv[optind - 1] ? argv[optind - 1] : "";
    switch (id) {
      case kHelp:
        options.mode = RunMode::Help;
        return true;
      case kVersion:
        options.mode = RunMode::Version;
        return true;
      case kFullscreen:
        if (options.fullscreen) return fail(error, "--fullscreen given twice");
        options.fullscreen = true;
        break;
      case kLossless:
        if (lossless) return fail(error, "--lossless given twice");
        lossless = true;
        break;
      case kAudioDelay: {
        int64_t ms = 0;
        if (audioDelayGiven) return fail(error, "--audio-delay given twice");
        if (!optarg || parseInteger(optarg, -kAudioDelayLimitMs, kAudioDelayLimitMs, ms) != IntegerParse::Ok)
          return fail(error, kAudioDelayNeeds);
        options.audioDelayMs = static_cast<int32_t>(ms);
        audioDelayGiven = true;
        break;
      }
      case kScale: {
        uint32_t scale = 0;
        if (scaleGiven) return fail(error, "--scale given twice");
        if (!parseUnsigned(optarg, kMaxScreenScale, scale) || scale < 1)
          return fail(error, "--scale needs a whole number from 1 to 8");
        options.scale = static_cast<int32_t>(scale);
        scaleGiven = true;
        break;
      }
      case kRender:
      case kHashes: {
        const std::string name = id == kRender ? "--render" : "--hashes";
        if (outputGiven) return fail(error, "--render, --screenshot and --hashes exclude each other");
        if (!optarg || !*optarg) return fail(error, name + " needs a file name");
        options.path = optarg;
        if (id == kRender) {
          if (!videoFormatFor(options.path, options.videoFormat))
            return fail(error, "--render needs a file ending in .y4m, .mp4, .mkv or .webm (or -)");
          options.mode = RunMode::Render;
        } else {
          options.mode = RunMode::Hashes;
        }
        outputGiven = true;
        break;
      }
      case kScreenshot:
        // Two values: the song time (getopt's value) and the file name after it.
        if (outputGiven) return fail(error, "--render, --screenshot and --hashes exclude each other");
        if (optind >= argc || !parseUnsigned(optarg, kMaxScreenshotMs, options.screenshotMs))
          return fail(error, "--screenshot needs a song time in milliseconds and a file name");
        options.path = argv[optind++];
        if (!endsWith(options.path, ".png")) return fail(error, "--screenshot needs a file ending in .png");
        options.mode = RunMode::Screenshot;
        outputGiven = true;
        break;
      case ':':
        return fail(error, missingValue(optopt));
      default:  // '?': not an option of this program (optopt names a short one)
        if (optopt > 0 && optopt < 256) return fail(error, std::string("unknown option -") + char(optopt));
        return fail(error, "unknown option " + arg);
    }
  }
  if (optind < argc) return fail(error, std::string("unexpected argument ") + argv[optind]);
  if (options.fullscreen && options.mode != RunMode::Play)
    return fail(error, "--fullscreen only applies to playing in a window");
  if (audioDelayGiven && options.mode != RunMode::Play)
    return fail(error, "--audio-delay only applies to playing in a window");
  if (lossless) {
    if (options.mode != RunMode::Render || options.videoFormat != VideoFormat::Mkv)
      return fail(error, "--lossless only applies to --render FILE.mkv");
    options.videoFormat = VideoFormat::MkvLossless;
  }
  return true;
}

}  // namespace virl
