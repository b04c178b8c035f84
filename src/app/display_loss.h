// Display loss: when the connection to the X server breaks (the server
// crashed, the session ended, an SSH forwarding dropped) the process ends at
// once with status 1 instead of running its exit handlers, one of which
// (SDL_Quit) would wait for ever for the server that is gone.
#pragma once

namespace virl {

// Installs the handler once the window is open. Does nothing when the video
// driver does not use Xlib (dummy driver, other window systems).
void endOnDisplayLoss();

}  // namespace virl
