#!/usr/bin/env bash
# The whole production in real time, headless, timed from the start of the
# music: it must end by itself with status 0 and nothing on standard output,
# no earlier than song position 35 (4480 rows of 41.6 ms = 186368 ms after the
# music starts) and no later than 190 s after it.
#
# The music start is taken from the process itself, not from the launch, so the
# loading time does not blur the measurement: the program opens
# data/tirrowave.ogg (and keeps it open, the music is streamed from it) just
# before it starts song time. The process's open files are polled; the file
# first shows in some poll, so it was opened after the previous poll began.
# That earlier moment is used as the music start: the measured time is then
# never shorter than the real one (the lower bound is exact) and longer by at
# most one poll interval, which is printed.
#   full_timeline.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

poll_s=0.01
cd "$build" || exit 1
launch_ms=$(now_ms)
# timeout ends the run if it hangs; the program is its child process.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 "$binary" >"$out/stdout.txt" 2>"$out/stderr.txt" </dev/null &
runner=$!
pid=""
while [ -z "$pid" ] && kill -0 "$runner" 2>/dev/null; do
  pid=$(pgrep -P "$runner")
done

music_file="$build/data/tirrowave.ogg"
music_ms=""
seen_ms=""
previous_poll_ms=$launch_ms
while [ -n "$pid" ] && [ -z "$music_ms" ] && kill -0 "$pid" 2>/dev/null; do
  poll_ms=$(now_ms)
  for fd in /proc/"$pid"/fd/*; do  # builtins only: -ef compares the files the links lead to
    if [ "$fd" -ef "$music_file" ]; then
      music_ms=$previous_poll_ms
      seen_ms=$(now_ms)
      break
    fi
  done
  previous_poll_ms=$poll_ms
  [ -z "$music_ms" ] && sleep "$poll_s"
done
wait "$runner"
status=$?
end_ms=$(now_ms)

failed=0
if [ -z "$music_ms" ]; then
  echo "FAIL: the music was never opened (status $status)"
  sed 's/^/  stdout: /' "$out/stdout.txt"
  exit 1
fi
loading_ms=$((music_ms - launch_ms))
played_ms=$((end_ms - music_ms))
echo "loading took about $loading_ms ms; the program ended $played_ms ms after the music started" \
  "(at most $((seen_ms - music_ms)) ms less), status $status"

if [ "$status" -ne 0 ]; then
  echo "FAIL: status $status"
  tail -n 5 "$out/stderr.txt" | sed 's/^/  stderr: /'
  failed=1
fi
if [ -s "$out/stdout.txt" ]; then
  echo "FAIL: unexpected output:"
  sed 's/^/  stdout: /' "$out/stdout.txt"
  failed=1
fi
# Position 35 starts at 186368 ms of song time.
if [ "$played_ms" -lt 186368 ]; then
  echo "FAIL: ended before song position 35"
  failed=1
fi
if [ "$played_ms" -gt 190000 ]; then
  echo "FAIL: still running 190 s after the music started"
  failed=1
fi
exit "$failed"
