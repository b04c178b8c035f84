// Standard output and standard error of the Windows program, which has no
// console: both go to files in the folder the program was started in,
// stdout.txt and stderr.txt, and each is deleted at exit when nothing was
// written to it. A video sent to standard output (--render -) goes to the
// standard output the program was given instead, in binary mode.
#pragma once
#include <cstdio>

namespace virl {

// Sends standard output and error to the files (call first, before the
// working folder can change). keepVideoOutput: keep the standard output
// handle the program was given for videoOutput().
void sendStandardFilesToFolder(bool keepVideoOutput);
// Closes the files, deleting each that is empty (also run at exit).
void closeStandardFiles();

}  // namespace virl
