// Data folder search on Windows: the working folder, then the folder that
// holds virl.exe (GetModuleFileNameW). Paths are handled as wide
// characters, so folders with any names work; the program's own file names
// stay "data/<file>" relative to the folder moved into. Command-line paths
// are UTF-8 (win_args.h) and are made absolute the same way.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/data_folder.h"

namespace virl {
namespace {

namespace fs = std::filesystem;

bool holdsData(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / L"data", error);
}

// The running program's own path; empty when Windows does not say.
fs::path programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path);
    }
    path.resize(path.size() * 2);  // cut short: a longer buffer
  }
}

}  // namespace

std::string enterDataFolder() {
  if (holdsData(L".")) return {};
  const fs::path program = programPath();
  if (!program.has_parent_path()) return {};
  const fs::path folder = program.parent_path();
  if (holdsData(folder) && SetCurrentDirectoryW(folder.c_str())) {
    const std::u8string name = folder.u8string();
    return std::string(name.begin(), name.end());
  }
  return {};
}

std::string absoluteFromStart(const std::string& path) {
  if (path.empty() || path == "-") return path;  // "-" is standard output
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(std::u8string(path.begin(), path.end())), error);
  if (error) return path;
  const std::u8string name = absolute.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace virl
