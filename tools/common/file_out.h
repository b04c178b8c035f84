// Writing generated files: whole buffers, with a message naming the file on failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// Writes bytes to path; prints "virlgen: cannot write <path>" and returns false on failure.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Prints "virlgen: <path>: <problem>" to standard error and returns false, so
// checks read as `if (bad) return fail(path, "...")`.
bool fail(const std::string& path, const std::string& problem);

}  // namespace gen
