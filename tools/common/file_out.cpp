// File output helpers shared by the generator's parts.
#include "common/file_out.h"

#include <cstdio>

namespace gen {

// Saves a buffer in binary mode, replacing any existing content, and routes each failure through
// one helper whose false return the caller can pass on.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(path, "cannot open for writing");
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing flushes buffered bytes, so a write error may surface only here; it runs even after a
  // short write.
  const bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) return fail(path, "cannot write");
  return true;
}

bool fail(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "virlgen: %s: %s\n", path.c_str(), problem.c_str());
  return false;
}

}  // namespace gen
