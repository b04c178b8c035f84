// One argument quoted for a Windows command line, so that the system's
// splitting (CommandLineToArgvW, the C runtime's) gives it back unchanged:
// an argument without blanks or quotes stays as it is; otherwise it is put
// in quotes, a quote escaped by a backslash, and backslashes doubled where
// they come before a quote (the closing one too).
#pragma once
#include <string>

namespace virl {

std::wstring quotedArgument(const std::wstring& arg);

}  // namespace virl
