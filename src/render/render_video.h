// Where a rendered video stream goes: a .y4m file (with a copy of the
// soundtrack beside it), standard output ("-"), or the standard input of
// ffmpeg, which encodes .mp4/.mkv/.webm and adds the soundtrack from frame 0.
// A lossless .mkv takes raw bgr0 frames instead of YUV4MPEG2 and keeps them
// exactly (FFV1 in RGB).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/music.h"
#include "render/encoder_arguments.h"
#include "render/render_pipeline.h"
#include "render/render_request.h"

namespace virl {

// The soundtrack the program plays, looped while it runs.
constexpr const char* kSoundtrackPath = kMusicPath;

// True when ffmpeg is an executable in one of PATH's folders.
bool ffmpegAvailable();

class VideoOutput {
 public:
  VideoOutput() = default;
  ~VideoOutput();  // an output that was not finished is closed, its encoder waited for
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // Opens the output for options.path and options.videoFormat. On failure
  // prints one line to standard error and returns false.
  bool open(const RenderRequest& options);
  std::FILE* stream() const { return file; }
  // Flushes and closes the stream, waits for the encoder and, for a .y4m
  // file, copies the soundtrack beside it. On failure prints one line to
  // standard error and returns false.
  bool finish();

 private:
  bool startEncoder(const RenderRequest& options);

  std::FILE* file = nullptr;
  bool ownsFile = false;  // false for standard output
  intptr_t encoder = -1;  // ffmpeg's process (its pid; on Windows its handle), -1 without one
  std::string soundtrackCopy;  // where the soundtrack goes; empty for none
};

}  // namespace virl
