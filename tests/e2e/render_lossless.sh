#!/usr/bin/env bash
# The lossless capture: --lossless --render FILE.mkv holds FFV1 in
# 8-bit RGB with the Vorbis soundtrack, one frame per 33 ms of song time up
# to the frame that ends the production, and a frame decoded from it is the
# screenshot of the same song time, pixel for pixel. At scale 1 (larger
# scales take minutes; the enlargement has its own unit test). Needs ffmpeg; a
# sanitizer build leaves it out (a whole render there takes minutes and the
# frame conversion has its own unit test).
#   render_lossless.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
if grep -q '^VIRL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "skipped in the sanitizer build"
  exit 0
fi
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || {
  echo "FAIL: ffmpeg is not installed (scripts/deps.sh installs it)"
  exit 1
}
source "$(dirname "$0")/lib/render_scratch.sh"

start=$(date +%s%N)
"$binary" --lossless --render out.mkv >out.txt 2>progress.txt </dev/null
status=$?
ms=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 0 ] || fail "--lossless --render exited $status: $(tail -c 300 progress.txt)"
[ -s out.txt ] && fail "--render wrote to standard output: $(head -c 200 out.txt)"
echo "lossless capture at scale 1: $(stat -c %s out.mkv 2>/dev/null) bytes in $ms ms"

video=$(ffprobe -v error -select_streams v:0 -count_packets \
  -show_entries stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_packets -of csv=p=0 out.mkv)
[ "$video" = "ffv1,320,240,bgr0,1000/33,5649" ] || fail "video stream: $video (expected ffv1,320,240,bgr0,1000/33,5649)"
audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 out.mkv)
[ "$audio" = vorbis ] || fail "audio stream: '$audio', expected vorbis"

# Frame 2121 is shown at song time 69993 ms: the credits, many colours.
"$binary" --screenshot 69993 shot.png || fail "--screenshot exited $?"
ffmpeg -v error -i out.mkv -vf 'select=eq(n\,2121)' -frames:v 1 -pix_fmt rgb24 frame.png ||
  fail "ffmpeg cannot decode frame 2121"
if [ -s shot.png ] && [ -s frame.png ]; then
  differing=$(compare -metric AE shot.png frame.png null: 2>&1)
  [ "$differing" = 0 ] || fail "frame 2121 differs from the screenshot in $differing pixels"
fi
[ "$failed" -eq 0 ] && echo "ok   FFV1 RGB with Vorbis, 5649 frames, frame 2121 equals the screenshot"
exit "$failed"
