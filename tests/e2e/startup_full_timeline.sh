#!/usr/bin/env bash
# The whole production in real time, headless: from launch through the
# loading bar, every scene and the noise finale to the automatic end at
# pattern position 35 (186368 ms of song time), with status 0 and nothing on
# standard output. Takes a little over three minutes.
#   startup_full_timeline.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"

start=$(date +%s%N)
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 "$binary" >stdout.txt 2>stderr.txt </dev/null)
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "ran for $elapsed_ms ms, status $status"

failed=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: status $status"
  tail -n 5 "$work/stderr.txt" | sed 's/^/  stderr: /'
  failed=1
fi
if [ -s "$work/stdout.txt" ]; then
  echo "FAIL: unexpected output:"
  sed 's/^/  stdout: /' "$work/stdout.txt"
  failed=1
fi
# The song reaches position 35 at 186368 ms after the music starts; loading
# comes before that, and the program ends within a frame or two after it.
if [ "$elapsed_ms" -lt 186368 ] || [ "$elapsed_ms" -gt 240000 ]; then
  echo "FAIL: expected to end shortly after 186368 ms of song time"
  failed=1
fi
exit "$failed"
