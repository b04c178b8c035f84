// Command-line options of the program. Without arguments it plays the
// production in a 320x240 window exactly as always; the options enlarge the
// window, go fullscreen, or render the timeline offline (video, one picture,
// frame hashes) on a clock the renderer drives.
#pragma once
#include <cstdint>
#include <string>

#include "render/render_request.h"

namespace virl {

enum class RunMode {
  Play,        // the real-time production in a window (the default)
  Help,        // --help: list the options
  Version,     // --version: print the version
  Render,      // --render FILE: the whole timeline as a video
  Screenshot,  // --screenshot MS FILE.png: the frame shown at song time MS
  Hashes,      // --hashes FILE: hashes of the frames listed in FILE
};

struct Options {
  RunMode mode = RunMode::Play;
  int32_t scale = 1;        // whole-pixel enlargement of the window, video or picture
  bool fullscreen = false;  // only with Play
  int32_t audioDelayMs = 0; // only with Play: -1000..1000, positive when the sound is heard late
  std::string path;         // output of Render and Screenshot, frame list of Hashes; "-" = stdout for Y4M
  VideoFormat videoFormat = VideoFormat::Y4m;  // Render only, from the file name's extension
  uint32_t screenshotMs = 0;                   // Screenshot only
};

// The offline render the options ask for (mode Render, Screenshot or Hashes).
RenderRequest renderRequestFor(const Options& options);

// Parses argv into options. On a wrong option or value returns false and
// leaves a one-line reason in error. argv is not reordered; every call starts
// a fresh scan.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The one-line usage summary printed with a wrong option or value.
const char* usageLine();
// The --help text: the usage in lines of at most 80 columns, what the program
// does, its keys, and one entry per option.
const char* helpText();
// The --version line: the program's name and version.
const char* versionLine();

}  // namespace virl
