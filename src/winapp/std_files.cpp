// The files are opened by absolute wide paths fixed at the start, so the
// clean-up at exit finds them after the program has moved to its data folder.
#include "winapp/std_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "win/video_stdout.h"

namespace virl {
namespace {

std::wstring outPath, errPath;
// wWinMain closes the files itself and atexit calls closeStandardFiles again; this flag turns the
// second call into a no-op, so no stream is closed twice.
bool closed = false;

std::wstring inWorkingFolder(const wchar_t* name) {
  // Asked with no buffer, the call counts the terminating null, while the second call does not:
  // for C:\ab 6, then 5, and the resize drops the spare character.
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(length, L'\0');
  const DWORD got = GetCurrentDirectoryW(length, folder.data());
  folder.resize(got);
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + name;
}

void removeIfEmpty(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
      data.nFileSizeLow == 0)
    DeleteFileW(path.c_str());
}

}  // namespace

void sendStandardFilesToFolder(bool keepVideoOutput) {
  if (keepVideoOutput) {
    // Duplicated before stdout is reopened below, since that closes the descriptor the program was
    // given.
    const int given = _dup(_fileno(stdout));
    if (given >= 0) {
      _setmode(given, _O_BINARY);
      setVideoStandardOutput(_fdopen(given, "wb"));
    }
  }
  outPath = inWorkingFolder(L"stdout.txt");
  errPath = inWorkingFolder(L"stderr.txt");
  _wfreopen(outPath.c_str(), L"w", stdout);
  _wfreopen(errPath.c_str(), L"w", stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::atexit(closeStandardFiles);
}

void closeStandardFiles() {
  if (closed || outPath.empty()) return;
  closed = true;
  if (std::FILE* video = videoStandardOutput()) std::fclose(video);
  setVideoStandardOutput(nullptr);
  // Closing first writes out buffered text, so the sizes checked below are final.
  std::fclose(stdout);
  std::fclose(stderr);
  removeIfEmpty(outPath);
  removeIfEmpty(errPath);
}

}  // namespace virl
