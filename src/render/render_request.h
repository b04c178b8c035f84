// What an offline render is asked to make: a video of the whole timeline, one
// frame as a picture, or the hashes of listed frames, with the enlargement and
// the output. The program's command line fills it in.
#pragma once
#include <cstdint>
#include <string>

namespace virl {

enum class RenderKind { Video, Screenshot, Hashes };
// MkvLossless: Matroska with FFV1 in 8-bit RGB, every frame exactly as drawn.
enum class VideoFormat { Y4m, Mp4, Mkv, Webm, MkvLossless };

struct RenderRequest {
  RenderKind kind = RenderKind::Video;
  int32_t scale = 1;                           // whole-pixel enlargement of the video or picture
  std::string path;                            // output of Video and Screenshot, frame list of Hashes; "-" = stdout for Y4M
  VideoFormat videoFormat = VideoFormat::Y4m;  // Video only, from the file name's extension
  uint32_t screenshotMs = 0;                   // Screenshot only: a song time before the last frame
};

}  // namespace virl
