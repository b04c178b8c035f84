// Process entry point: hands the command line to demoMain.
#include "driver/demo_main.h"

int main(int argc, char** argv) { return virl::demoMain(argc, argv); }
