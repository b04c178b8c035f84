#!/usr/bin/env bash
# The whole timeline rendered offline twice, to a file and to standard
# output: both streams are byte-identical, the file holds the YUV4MPEG2
# header and one frame per 33 ms of song time up to the frame that ends the
# production (5649), the soundtrack is copied beside it, the progress bar
# ends with the frame count, and nothing is printed on standard output.
#   render_video.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source=$(realpath "$3")
# Sanitizer build: SDL's own leftovers are not the program's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source/tests/e2e/lsan_suppressions.txt:print_suppressions=0
source "$(dirname "$0")/lib/render_scratch.sh"

"$binary" --render out.y4m >out.txt 2>progress.txt </dev/null
status=$?
[ "$status" -eq 0 ] || fail "--render out.y4m exited $status: $(tail -c 300 progress.txt)"
[ -s out.txt ] && fail "--render wrote to standard output: $(head -c 200 out.txt)"
tr '\r' '\n' <progress.txt | tail -n 1 | grep -q '5649/5649 frames' ||
  fail "progress does not end at 5649/5649 frames: $(tr '\r' '\n' <progress.txt | tail -n 1)"

header=$(head -n 1 out.y4m)
[ "$header" = "YUV4MPEG2 W320 H240 F1000:33 Ip A1:1 C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED" ] ||
  fail "header: $header"
frame_bytes=$((6 + 320 * 240 * 3 / 2))
expected_size=$((${#header} + 1 + 5649 * frame_bytes))
size=$(stat -c %s out.y4m)
[ "$size" -eq "$expected_size" ] || fail "out.y4m has $size bytes, expected $expected_size (5649 frames)"
[ "$(tail -c "$frame_bytes" out.y4m | head -c 6)" = FRAME ] || fail "the last frame does not start with FRAME"
cmp -s out.ogg data/tirrowave.ogg || fail "out.ogg is not a copy of the soundtrack"

# The second render streams straight into the comparison.
"$binary" --render - 2>/dev/null </dev/null | cmp -s - out.y4m || fail "the render to standard output differs from the file"
[ "$failed" -eq 0 ] && echo "ok   5649 frames, soundtrack beside them, two renders byte-identical"
exit "$failed"
