// runCommandLine: the options, help, version, the data folder, an offline render.
#include "app/command_line.h"

#include <cstdio>
#include <string>

#include "app/data_folder.h"
#include "render/render_session.h"

namespace virl {
namespace {

int runOffline(const Options& options) {
  const RenderRequest request = renderRequestFor(options);
  if (request.kind == RenderKind::Screenshot && request.screenshotMs >= endOfShowMs()) {
    std::fprintf(stderr, "virl: --screenshot needs a song time below %u ms (the last frame); %s\n", endOfShowMs(),
                 usageLine());
    return 2;
  }
  return renderMain(request);
}

}  // namespace

int runCommandLine(int argc, char** argv, Options& options) {
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "virl: %s; %s\n", error.c_str(), usageLine());
    return 2;
  }
  if (options.mode == RunMode::Help) {
    std::printf("%s", helpText());
    return 0;
  }
  if (options.mode == RunMode::Version) {
    std::printf("%s\n", versionLine());
    return 0;
  }
  // Output and list files are named relative to the folder the program was
  // started in; when it moves to find data/, they keep naming the same files.
  const std::string pathFromStart = absoluteFromStart(options.path);
  if (!enterDataFolder().empty()) options.path = pathFromStart;
  if (options.mode != RunMode::Play) return runOffline(options);
  return kPlayInWindow;
}

}  // namespace virl
