// Reading a data file whole into memory, with a bound: a file longer than the
// caller's limit is refused after reading at most one chunk past the limit,
// so a huge or endless file is never held. Works on any stream (a pipe, the
// browser's packaged file system), not only on files whose size can be asked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace virl {

// Reads the file at path into bytes. False, leaving bytes empty, when it
// cannot be opened or read (a folder, say) or holds more than maxBytes.
bool readWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace virl
