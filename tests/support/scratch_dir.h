// A scratch folder per test with an empty data/ inside, and raw bytes written
// to a file in it. The folder is named after the running test, so tests run
// side by side never share one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace virl::fixture {

// Writes raw bytes to a file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh folder named after the running test, with an empty data/ inside,
// made under the current folder; the process works inside it until the object
// goes away, which removes it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return dirPath; }

 private:
  std::string dirPath;
  std::string previousDir;
};

}  // namespace virl::fixture
