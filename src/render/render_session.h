// Offline rendering: the program's own start-up and frames on a virtual clock
// that the renderer advances, so frame k is rendered at song time k * 33 ms
// exactly as the program would show it if every frame were on time. Runs on a
// hidden surface (SDL's dummy video driver) and without a sound device.
#pragma once
#include <cstdint>

#include "driver/options.h"
#include "render/offline_timeline.h"

namespace virl {

// Runs a Render, Screenshot or Hashes invocation; returns the exit status.
int renderMain(const Options& options);

}  // namespace virl
