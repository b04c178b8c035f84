#!/usr/bin/env bash
# The real program in a real X window (Xvfb): the window is 320 x 240 and
# titled "VIRL by quastel"; pressing Escape alone does not end it, releasing
# it does, with status 0; a WM_DELETE_WINDOW message (what a window manager
# sends when the user closes the window) ends it with status 0 too.
#   startup_x11_quit.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
xclose=$build/tests/xclose
work=$(mktemp -d)
xvfb_pid=""
virl_pid=""
# The program ends before the X server: one that loses its display while
# closing its window can spin for ever, so it is killed outright if it does
# not end within a few seconds.
cleanup() {
  if [ -n "$virl_pid" ] && kill -0 "$virl_pid" 2>/dev/null; then
    kill "$virl_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$virl_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$virl_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/stdout.txt" ] && sed 's/^/  stdout: /' "$work/stdout.txt"
  [ -f "$work/stderr.txt" ] && tail -n 5 "$work/stderr.txt" | sed 's/^/  stderr: /'
  exit 1
}

source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb 90 140 640x480x24

cp -r "$build/data" "$work/data"

# In a sanitizer build, leak checking is left to the headless run
# (startup_headless_quit.sh): under X11 the video driver's libraries keep a
# few allocations of their own past exit, in code already unloaded by then,
# which LeakSanitizer cannot attribute.
asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Starts the program and waits for its window; sets virl_pid and window.
start_virl() {
  (cd "$work" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$asan_options" \
    "$binary" >stdout.txt 2>stderr.txt </dev/null) &
  virl_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^VIRL by quastel$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$virl_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"VIRL by quastel\""
  # Let the loading finish and the main loop run a little.
  sleep 3
  kill -0 "$virl_pid" 2>/dev/null || fail "the program ended during start-up"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Waits up to 10 s for the program to end; checks status 0 and no output.
expect_clean_exit() {
  local what=$1 status=""
  for _ in $(seq 100); do
    if ! kill -0 "$virl_pid" 2>/dev/null; then
      wait "$virl_pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$what did not end the program"
  virl_pid=""
  [ "$status" -eq 0 ] || fail "$what ended the program with status $status"
  [ ! -s "$work/stdout.txt" ] || fail "$what: unexpected output"
  echo "ok   $what ends the program with status 0"
}

start_virl
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "320x240" ] || fail "window is $geometry, not 320x240"
echo "ok   window \"VIRL by quastel\", 320x240"
xdotool keydown Escape
sleep 1.5
kill -0 "$virl_pid" 2>/dev/null || fail "pressing Escape ended the program"
echo "ok   Escape held for 1.5 s: still running"
xdotool keyup Escape
expect_clean_exit "releasing Escape"

start_virl
"$xclose" "$window" || fail "xclose could not send WM_DELETE_WINDOW"
expect_clean_exit "closing the window"
