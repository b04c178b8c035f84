// Video outputs. ffmpeg is started with an argument vector (no shell), so any
// file name reaches it unchanged; "file:" keeps a name that starts with '-'
// from being read as an option.
#include "render/render_video.h"

#include <fcntl.h>
#include <sys/types.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "render/encoder_arguments.h"

// Opens the stream that video frames are written to and settles its outcome. open() picks a plain
// file, standard output or a pipe into a spawned ffmpeg, and the caller then writes through
// stream(). finish() must follow a successful open(): it ends the stream first, then collects
// ffmpeg's exit status, and copies the soundtrack last, if all went well. The destructor cleans up
// whatever finish() has not already released.
extern char** environ;

namespace virl {
namespace {

// Compares device and inode, so two spellings of one path, or a link to it, count as the same
// file. A path that cannot be examined, such as a target not yet created, gives false.
bool sameFile(const char* a, const char* b) {
  struct stat sa {}, sb {};
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool copyFile(const char* from, const char* to) {
  if (sameFile(from, to)) return true;  // copying a file onto itself would empty it
  std::FILE* in = std::fopen(from, "rb");
  if (!in) return false;
  std::FILE* out = std::fopen(to, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  size_t got = 0;
  while (ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    ok = std::fwrite(buffer.data(), 1, got, out) == got;
  // A read count of 0 means either end of file or an error; only ferror tells them apart.
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // fclose comes first so that it runs even after a failed copy; it also reports errors from the
  // last buffered bytes.
  return std::fclose(out) == 0 && ok;
}

}  // namespace

bool ffmpegAvailable() {
  const char* pathVariable = std::getenv("PATH");
  const std::string folders = pathVariable ? pathVariable : "";
  size_t start = 0;
  // The <= lets a trailing colon yield one last empty entry: for "/bin:" (size 5) the second pass
  // starts at 5 and tries "./ffmpeg". An empty entry means the current folder, and so does an
  // unset PATH here.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/ffmpeg";
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

VideoOutput::~VideoOutput() {
  // Closing comes before waiting: ffmpeg sees the end of its input only once the pipe's write end
  // is closed, so the other order could wait forever.
  if (file && ownsFile) std::fclose(file);
  if (encoder != -1) {
    int status = 0;
    waitpid(static_cast<pid_t>(encoder), &status, 0);
  }
}

bool VideoOutput::open(const RenderRequest& options) {
  // A reader that goes away (ffmpeg failing, `| head`) makes writes fail
  // instead of ending the process unannounced.
  std::signal(SIGPIPE, SIG_IGN);
  if (options.videoFormat != VideoFormat::Y4m) {
    if (!ffmpegAvailable()) {
      std::fprintf(stderr, "virl: ffmpeg is not installed; install it for .mp4/.mkv/.webm or render to FILE.y4m\n");
      return false;
    }
    if (!startEncoder(options)) return false;
  } else if (options.path == "-") {
    if (isatty(STDOUT_FILENO)) {
      std::fprintf(stderr, "virl: --render - writes the video to standard output; send it to a file or a player\n");
      return false;
    }
    file = stdout;
  } else {
    file = std::fopen(options.path.c_str(), "wb");
    if (!file) {
      std::fprintf(stderr, "virl: cannot write %s\n", options.path.c_str());
      return false;
    }
    ownsFile = true;
    soundtrackCopy = replaceExtension(options.path, ".ogg");
  }
  // setvbuf has to come before the first write to the stream.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
  return true;
}

bool VideoOutput::startEncoder(const RenderRequest& options) {
  std::vector<std::string> args = encoderArguments(options);
  std::vector<char*> argv;
  // These pointers reach into the strings of args, which must stay alive and unchanged until the
  // spawn call returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    std::fprintf(stderr, "virl: cannot start ffmpeg\n");
    return false;
  }
  // Without this flag ffmpeg would inherit the write end of its own input pipe and never see end
  // of file.
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
  encoder = child;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    encoder = -1;
    close(fds[1]);
    std::fprintf(stderr, "virl: cannot start ffmpeg\n");
    return false;
  }
  file = fdopen(fds[1], "wb");
  if (!file) {
    close(fds[1]);  // ffmpeg reads an empty stream and ends; the destructor waits for it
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
    int status = 0;
    const bool waited = waitpid(static_cast<pid_t>(encoder), &status, 0) == encoder;
    // Cleared so the destructor does not wait for the same process again.
    encoder = -1;
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "virl: ffmpeg failed\n");
      ok = false;
    }
  }
  if (ok && !soundtrackCopy.empty() && !copyFile(kSoundtrackPath, soundtrackCopy.c_str())) {
    std::fprintf(stderr, "virl: cannot copy %s to %s\n", kSoundtrackPath, soundtrackCopy.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace virl
