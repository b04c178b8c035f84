// demoMain: start-up with the loading bar, the main loop and shutdown.
#pragma once

namespace virl {
int demoMain(int argc, char** argv);
}
