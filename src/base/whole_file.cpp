// Reading a data file whole, chunk by chunk, stopping once it is past the bound.
#include "base/whole_file.h"

#include <cstdio>

namespace virl {

bool readWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  uint8_t chunk[16384];
  size_t got = 0;
  while (bytes.size() <= maxBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool ok = !std::ferror(file) && bytes.size() <= maxBytes;
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace virl
