// The browser Screen's additions: while loading, each present hands control
// back to the browser for a moment, so the page shows every step of the
// loading bar (a browser paints only between tasks; needs Asyncify); and the
// time spent presenting (the frame widened and handed to the canvas), which
// tells the program's own drawing apart from what every page showing a picture pays.
#pragma once

namespace virl {

void setPresentYields(bool yields);

// Milliseconds spent in present() since the program started.
double presentSpentMs();

}  // namespace virl
