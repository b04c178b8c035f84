// The browser's side of display loss: a page has no display connection to
// lose, so there is nothing to watch.
#include "driver/display_loss.h"

namespace virl {

void endOnDisplayLoss() {}

}  // namespace virl
