// Points inside a long start-up step (a picture's decoding, a map built row
// by row, a mesh parsed line by line) where the platform may hand control
// back for a moment: the browser paints and answers between the pieces, so
// that no task of its start-up runs long. The desktop installs nothing and
// every point is a plain call that does nothing. A point never changes what is
// loaded: it draws no random number, reads no clock the program counts by and
// presents nothing.
#pragma once

namespace virl {

// A point where loading may pause: calls the installed hook, if any.
void loadingYield();
// Installs the hook (null: none), for the platform's start-up.
void setLoadingYield(void (*hook)());

}  // namespace virl
