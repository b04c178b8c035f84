// Data folder search: the working folder, the program's folder, then
// <prefix>/share/virl beside <prefix>/bin. The program's own path comes from
// /proc/self/exe; where that does not exist only the working folder counts.
#include "app/data_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace virl {
namespace {

namespace fs = std::filesystem;

bool holdsData(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "data", error);
}

}  // namespace

std::string enterDataFolder() {
  if (holdsData(".")) return {};
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return {};
  const fs::path programFolder = program.parent_path();
  for (const fs::path& candidate : {programFolder, programFolder.parent_path() / "share" / "virl"}) {
    if (holdsData(candidate) && chdir(candidate.c_str()) == 0) return candidate.string();
  }
  return {};
}

std::string absoluteFromStart(const std::string& path) {
  if (path.empty() || path == "-") return path;  // "-" is standard output
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace virl
