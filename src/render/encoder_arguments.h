// What starting the video encoder takes, shared by the platforms: ffmpeg's
// argument vector for a request (frames on standard input, the soundtrack
// looped beside them, the codecs and colour tags of the container), the
// frame encoding the output stream takes, and the soundtrack copy's name.
#pragma once
#include <string>
#include <vector>

#include "render/render_pipeline.h"
#include "render/render_request.h"

namespace virl {

// path with its extension (if any) replaced by newExtension (".ogg").
std::string replaceExtension(const std::string& path, const char* newExtension);
// The frames a format's output stream takes: bgr0 for the lossless capture, YUV4MPEG2 otherwise.
FrameEncoding frameEncodingFor(VideoFormat format);
// ffmpeg's whole argument vector, "ffmpeg" first, for an encoded format.
std::vector<std::string> encoderArguments(const RenderRequest& options);

}  // namespace virl
