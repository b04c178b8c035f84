// The Windows program's command line as argc/argv: Windows hands a program
// one line of UTF-16; it is split by the system's rules (CommandLineToArgvW)
// and each argument converted to UTF-8.
#pragma once
#include <string>
#include <vector>

namespace virl {

class CommandLine {
 public:
  CommandLine();
  int argc() const { return static_cast<int>(pointers.size()) - 1; }
  char** argv() { return pointers.data(); }

 private:
  std::vector<std::string> arguments;
  std::vector<char*> pointers;  // into arguments, then a null
};

}  // namespace virl
