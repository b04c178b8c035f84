// File output helpers shared by the generator's parts.
#include "common/file_out.h"

#include <cstdio>

namespace gen {

// Writes the buffer in one go and sends every failure through fail, whose constant false becomes
// the result.
bool writeFileBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(path, "cannot open for writing");
  const size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, file);
  // Closed before the check so no path leaks the handle; buffered bytes may fail only here.
  const bool closed = std::fclose(file) == 0;
  if (written != size || !closed) return fail(path, "cannot write");
  return true;
}

bool fail(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "virlgen: %s: %s\n", path.c_str(), problem.c_str());
  return false;
}

}  // namespace gen
