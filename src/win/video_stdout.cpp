// The kept standard output, set once at the start.
#include "win/video_stdout.h"

namespace virl {
namespace {
std::FILE* kept = nullptr;
}  // namespace

std::FILE* videoStandardOutput() { return kept; }

void setVideoStandardOutput(std::FILE* file) { kept = file; }

}  // namespace virl
