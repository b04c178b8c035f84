// The browser Screen's addition: the time spent presenting (the frame widened
// and handed to the canvas), which tells the program's own drawing apart
// from what every page showing a picture pays. While loading, a present is
// one of the loading's points (base/loading_yield.h), where the browser may
// get its turn and paint the loading bar.
#pragma once

namespace virl {

// Milliseconds spent in present() since the program started.
double presentSpentMs();

}  // namespace virl
