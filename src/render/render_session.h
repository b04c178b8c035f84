// Offline rendering: the program's own start-up and frames on a virtual clock
// that the renderer advances, so frame k is rendered at song time k * 33 ms
// exactly as the program would show it if every frame were on time. Runs on a
// hidden surface (SDL's dummy video driver) and without a sound device.
#pragma once
#include <cstdint>

#include "render/render_request.h"
#include "render/offline_timeline.h"

namespace virl {

// Makes what the request asks for; returns the exit status. A screenshot's
// song time must lie before the last frame (see endOfShowMs).
int renderMain(const RenderRequest& request);
// The song time of the frame that ends the show: a screenshot must be before it.
uint32_t endOfShowMs();

}  // namespace virl
