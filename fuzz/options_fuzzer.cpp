// Fuzz harness of the command-line parser: the bytes are the arguments after
// the program name, separated by zero bytes. An accepted command line has a
// scale of 1..8; a refused one says why.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxArguments = 16;
  std::vector<std::string> words(1, "virl");
  words.emplace_back();
  for (size_t i = 0; i < size && words.size() <= kMaxArguments; ++i) {
    if (data[i] == 0) words.emplace_back();
    else words.back().push_back(static_cast<char>(data[i]));
  }
  if (size == 0) words.pop_back();  // no arguments at all
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  virl::Options options;
  std::string error;
  if (virl::parseOptions(static_cast<int>(words.size()), argv.data(), options, error)) {
    if (options.scale < 1 || options.scale > 8) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
