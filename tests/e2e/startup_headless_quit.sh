#!/usr/bin/env bash
# The real program headless through its whole start-up into the main loop and
# an orderly shutdown: once the music is playing, a termination request (which SDL turns
# into the same quit request as closing the window) ends it with status 0 and
# nothing on standard output. In the sanitizer build this run is the leak and
# memory check of start-up, frames and shutdown.
#   startup_headless_quit.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source=$(realpath "$3")
# Sanitizer build: SDL's own leftovers are not the program's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source/tests/e2e/lsan_suppressions.txt:print_suppressions=0
work=$(mktemp -d)
virl_pid=""
trap '[ -n "$virl_pid" ] && kill "$virl_pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"
music_file=$work/data/tirrowave.ogg

cd "$work" || exit 1
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt </dev/null &
virl_pid=$!

# The music streams from its file, which stays open from just before the
# music starts: its appearance among the open files marks the main loop.
playing=""
for _ in $(seq 1200); do
  kill -0 "$virl_pid" 2>/dev/null || break
  for fd in /proc/"$virl_pid"/fd/*; do
    if [ "$fd" -ef "$music_file" ]; then
      playing=yes
      break
    fi
  done
  [ -n "$playing" ] && break
  sleep 0.05
done
if [ -z "$playing" ]; then
  echo "FAIL: the music never started"
  sed 's/^/  stdout: /' stdout.txt
  tail -n 20 stderr.txt | sed 's/^/  stderr: /'
  exit 1
fi
sleep 3  # some frames of the first scenes
kill -0 "$virl_pid" 2>/dev/null || { echo "FAIL: the program ended by itself"; exit 1; }
kill -TERM "$virl_pid"
status=""
for _ in $(seq 600); do
  if ! kill -0 "$virl_pid" 2>/dev/null; then
    wait "$virl_pid"
    status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  echo "FAIL: still running 60 s after the quit request"
  exit 1
fi
virl_pid=""
failed=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: status $status"
  tail -n 30 stderr.txt | sed 's/^/  stderr: /'
  failed=1
fi
if [ -s stdout.txt ]; then
  echo "FAIL: unexpected output:"
  sed 's/^/  stdout: /' stdout.txt
  failed=1
fi
[ "$failed" -eq 0 ] && echo "ok   start-up, frames and shutdown: status 0, no output"
exit "$failed"
