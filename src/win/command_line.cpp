// Quoting by the rules the splitting reads back: 2n backslashes before a
// quote are n backslashes and the quote ends or starts a quoted part; 2n+1
// are n and a literal quote; backslashes elsewhere are themselves.
#include "win/command_line.h"

namespace virl {

std::wstring quotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace virl
