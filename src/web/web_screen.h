// The browser Screen's one addition: while loading, each present hands control
// back to the browser for a moment, so the page shows every step of the
// loading bar (a browser paints only between tasks). Needs Asyncify.
#pragma once

namespace virl {

void setPresentYields(bool yields);

}  // namespace virl
