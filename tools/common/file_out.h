// Writing generated files: whole buffers, with a message naming the file on failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// Writes size bytes from data to path (a new file, or over the old one);
// prints "virlgen: <path>: <problem>" and returns false when it cannot be
// opened or written whole.
bool writeFileBytes(const std::string& path, const void* data, size_t size);
inline bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return writeFileBytes(path, bytes.data(), bytes.size());
}
inline bool writeFileBytes(const std::string& path, const std::string& text) {
  return writeFileBytes(path, text.data(), text.size());
}

// Prints "virlgen: <path>: <problem>" to standard error and returns false, so
// checks read as `if (bad) return fail(path, "...")`.
bool fail(const std::string& path, const std::string& problem);

}  // namespace gen
