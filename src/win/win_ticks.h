// The Windows real clock with its fraction: realTicks() in milliseconds
// with the performance counter's resolution, from the same origin.
#pragma once

namespace virl {

double preciseRealTicks();

}  // namespace virl
