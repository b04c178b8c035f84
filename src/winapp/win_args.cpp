// Splitting and converting the command line.
#include "winapp/win_args.h"

#include <windows.h>
#include <shellapi.h>

namespace virl {
namespace {

std::string utf8(const wchar_t* text) {
  // The length -1 makes the count include the terminating null: "ab" gives 3, cut to 2 by the
  // resize below; 0 means the conversion failed.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

}  // namespace

CommandLine::CommandLine() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide) {
    for (int i = 0; i < count; ++i) arguments.push_back(utf8(wide[i]));
    LocalFree(wide);
  }
  if (arguments.empty()) arguments.emplace_back("virl");
  // Taken only once arguments is complete: a push_back that reallocates can move short strings'
  // characters and leave earlier pointers dangling.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
}

}  // namespace virl
