// The ffmpeg command line for each output format, and the names and frame
// encodings that go with it: the same on every platform (render_video.cpp
// starts ffmpeg on the desktop, src/win/render_video_win.cpp on Windows).
#include "render/encoder_arguments.h"

#include "gfx/screen.h"
#include "render/render_video.h"

namespace virl {
namespace {

// Codec choices per container. The OGG is copied as it is where the container
// carries Vorbis (Matroska, WebM); MP4 players expect AAC.
std::vector<std::string> codecArguments(VideoFormat format) {
  switch (format) {
    case VideoFormat::Mp4:
      return {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
              "-c:a", "aac",     "-b:a",    "192k",   "-movflags", "+faststart"};
    case VideoFormat::Mkv:
      return {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p", "-c:a", "copy"};
    case VideoFormat::Webm:
      return {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-row-mt", "1", "-pix_fmt", "yuv420p",
              "-c:a", "copy"};
    case VideoFormat::MkvLossless:
      // FFV1 version 3, every frame a key frame, sliced so both cores encode,
      // each slice with a checksum: a source a video site can re-encode from.
      return {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "4", "-slicecrc", "1", "-pix_fmt", "bgr0",
              "-c:a", "copy"};
    case VideoFormat::Y4m:
      break;
  }
  return {};
}

}  // namespace

FrameEncoding frameEncodingFor(VideoFormat format) {
  return format == VideoFormat::MkvLossless ? FrameEncoding::Bgr0 : FrameEncoding::Y4m;
}

std::string replaceExtension(const std::string& path, const char* newExtension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + newExtension;
}

std::vector<std::string> encoderArguments(const RenderRequest& options) {
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  const bool lossless = frameEncodingFor(options.videoFormat) == FrameEncoding::Bgr0;
  if (lossless) {
    // Raw frames carry no header: their size and rate are given here.
    const std::string size =
        std::to_string(kScreenWidth * options.scale) + "x" + std::to_string(kScreenHeight * options.scale);
    for (const char* arg : {"-f", "rawvideo", "-pixel_format", "bgr0", "-video_size"}) args.emplace_back(arg);
    args.push_back(size);
    for (const char* arg : {"-framerate", "1000/33", "-i", "pipe:0"}) args.emplace_back(arg);
  } else {
    for (const char* arg : {"-f", "yuv4mpegpipe", "-i", "pipe:0"}) args.emplace_back(arg);
  }
  // The music loops in the program too; -shortest ends it with the video.
  for (const char* arg : {"-stream_loop", "-1", "-i", kSoundtrackPath, "-map", "0:v:0", "-map", "1:a:0"})
    args.emplace_back(arg);
  for (std::string& arg : codecArguments(options.videoFormat)) args.push_back(std::move(arg));
  if (lossless) {
    // Full-range RGB with the sRGB curve, as the PNG pictures.
    for (const char* arg : {"-color_range", "pc", "-colorspace", "rgb", "-color_primaries", "bt709",
                            "-color_trc", "iec61966-2-1"})
      args.emplace_back(arg);
  } else {
    for (const char* arg : {"-color_range", "tv", "-colorspace", "smpte170m", "-color_primaries", "smpte170m",
                            "-color_trc", "smpte170m"})
      args.emplace_back(arg);
  }
  args.emplace_back("-shortest");
  args.push_back("file:" + options.path);
  return args;
}

}  // namespace virl
