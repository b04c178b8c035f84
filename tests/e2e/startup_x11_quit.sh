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
source "$(dirname "$0")/lib/xvfb.sh"
x11_session "$build" "$binary"
start_xvfb 90 140 640x480x24

# Starts the program, waits for its window and gives it the focus.
start_focused() {
  start_virl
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

start_focused
geometry=$(geometry_of "$window")
[ "$geometry" = "320x240" ] || fail "window is $geometry, not 320x240"
echo "ok   window \"VIRL by quastel\", 320x240"
xdotool keydown Escape
sleep 1.5
kill -0 "$virl_pid" 2>/dev/null || fail "pressing Escape ended the program"
echo "ok   Escape held for 1.5 s: still running"
xdotool keyup Escape
expect_clean_exit "releasing Escape"

start_focused
"$xclose" "$window" || fail "xclose could not send WM_DELETE_WINDOW"
expect_clean_exit "closing the window"
