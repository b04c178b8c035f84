// Where a video sent to standard output (--render -) goes on Windows: the
// standard output the program was given, in binary mode, since its text
// output goes to stdout.txt (winapp/std_files.h keeps it). Null when the
// program kept none.
#pragma once
#include <cstdio>

namespace virl {

std::FILE* videoStandardOutput();
void setVideoStandardOutput(std::FILE* file);

}  // namespace virl
