// Video outputs on Windows: ffmpeg is started through CreateProcess with
// its standard input on a pipe and its standard error on the program's own
// (stderr.txt); the argument vector (render/encoder_arguments.h) is quoted
// into one command line by the rules CommandLineToArgvW and the C runtime
// split it back with, so any file name reaches ffmpeg unchanged. Standard
// output ("-") is the one the program was given (win/video_stdout.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "render/encoder_arguments.h"
#include "render/render_video.h"
#include "win/command_line.h"
#include "win/video_stdout.h"

namespace virl {
namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

bool copyFile(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::path source(std::u8string(from.begin(), from.end())), target(std::u8string(to.begin(), to.end()));
  std::error_code error;
  if (fs::equivalent(source, target, error)) return true;  // copying a file onto itself would empty it
  // Removed first: libstdc++'s overwrite_existing refuses an existing file on Windows.
  fs::remove(target, error);
  return fs::copy_file(source, target, error);
}

HANDLE process(intptr_t encoder) { return reinterpret_cast<HANDLE>(encoder); }

}  // namespace

bool ffmpegAvailable() {
  wchar_t found[MAX_PATH];
  return SearchPathW(nullptr, L"ffmpeg.exe", nullptr, MAX_PATH, found, nullptr) > 0;
}

VideoOutput::~VideoOutput() {
  if (file && ownsFile) std::fclose(file);
  if (encoder != -1) {
    WaitForSingleObject(process(encoder), INFINITE);
    CloseHandle(process(encoder));
  }
}

bool VideoOutput::open(const RenderRequest& options) {
  if (options.videoFormat != VideoFormat::Y4m) {
    if (!ffmpegAvailable()) {
      std::fprintf(stderr, "virl: ffmpeg is not installed; install it for .mp4/.mkv/.webm or render to FILE.y4m\n");
      return false;
    }
    if (!startEncoder(options)) return false;
  } else if (options.path == "-") {
    file = videoStandardOutput();
    if (!file) {
      std::fprintf(stderr, "virl: --render - writes the video to standard output; send it to a file or a player\n");
      return false;
    }
  } else {
    file = _wfopen(wide(options.path).c_str(), L"wb");
    if (!file) {
      std::fprintf(stderr, "virl: cannot write %s\n", options.path.c_str());
      return false;
    }
    ownsFile = true;
    soundtrackCopy = replaceExtension(options.path, ".ogg");
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
  return true;
}

bool VideoOutput::startEncoder(const RenderRequest& options) {
  std::wstring commandLine;
  for (const std::string& arg : encoderArguments(options)) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += quotedArgument(wide(arg));
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
    std::fprintf(stderr, "virl: cannot start ffmpeg\n");
    return false;
  }
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);  // only the reading end goes to ffmpeg
  std::fflush(stderr);
  HANDLE errors = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
  HANDLE errorsForChild = nullptr;
  if (errors != INVALID_HANDLE_VALUE)
    DuplicateHandle(GetCurrentProcess(), errors, GetCurrentProcess(), &errorsForChild, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = errorsForChild;
  startup.hStdError = errorsForChild;
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &started);
  CloseHandle(readEnd);
  if (errorsForChild) CloseHandle(errorsForChild);
  if (!created) {
    CloseHandle(writeEnd);
    std::fprintf(stderr, "virl: cannot start ffmpeg\n");
    return false;
  }
  CloseHandle(started.hThread);
  encoder = reinterpret_cast<intptr_t>(started.hProcess);
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_BINARY);
  file = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
  if (!file) {
    if (descriptor >= 0) _close(descriptor);
    else CloseHandle(writeEnd);  // ffmpeg reads an empty stream and ends; the destructor waits for it
    std::fprintf(stderr, "virl: cannot start ffmpeg\n");
    return false;
  }
  ownsFile = true;
  return true;
}

bool VideoOutput::finish() {
  bool ok = std::fflush(file) == 0;
  if (ownsFile) ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  if (!ok) std::fprintf(stderr, "virl: writing the video failed\n");
  if (encoder != -1) {
    DWORD status = 1;
    const bool waited = WaitForSingleObject(process(encoder), INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(process(encoder), &status);
    CloseHandle(process(encoder));
    encoder = -1;
    if (!waited || status != 0) {
      std::fprintf(stderr, "virl: ffmpeg failed\n");
      ok = false;
    }
  }
  if (ok && !soundtrackCopy.empty() && !copyFile(kSoundtrackPath, soundtrackCopy)) {
    std::fprintf(stderr, "virl: cannot copy %s to %s\n", kSoundtrackPath, soundtrackCopy.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace virl
