#!/usr/bin/env bash
# The real program in a real X window (Xvfb) whose X server goes away under
# it: the process must be gone within 2 s, with status 1, leaving nothing
# running (it used to spin at 100 % for ever inside its exit handlers). The
# time from the server's end to the program's end is printed. An ordinary
# SIGTERM or SIGINT during play still ends the program in order, status 0.
#   display_loss_x11.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source "$(dirname "$0")/lib/xvfb.sh"
x11_session "$build" "$binary"
# Each start takes a new server on a free display number.
start_x() { start_xvfb 191 240 640x480x24; }

# Waits up to limit_ms for the program to end; sets status and elapsed_ms
# (counted from start_ns), or fails.
wait_for_end() {
  local what=$1 limit_ms=$2 start_ns=$3
  status=""
  while :; do
    if ! kill -0 "$virl_pid" 2>/dev/null; then
      elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
      wait "$virl_pid"
      status=$?
      break
    fi
    [ $((($(date +%s%N) - start_ns) / 1000000)) -le "$limit_ms" ] || break
    sleep 0.01
  done
  [ -n "$status" ] || fail "$what: the program still runs after $limit_ms ms"
  virl_pid=""
}

# The X server ends as a crash would (SIGKILL) and as a shutdown would (SIGTERM).
for signal in KILL TERM; do
  start_x
  start_virl
  threads=$(ls "/proc/$virl_pid/task" | wc -l)
  children=$(pgrep -P "$virl_pid" | tr '\n' ' ')
  start_ns=$(date +%s%N)
  kill -"$signal" "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  wait_for_end "X server ended with SIG$signal" 2000 "$start_ns"
  [ "$status" -eq 1 ] || fail "X server ended with SIG$signal: status $status, not 1"
  for child in $children; do
    kill -0 "$child" 2>/dev/null && fail "X server ended with SIG$signal: child process $child is left"
  done
  echo "ok   X server ended with SIG$signal: the program ($threads threads) ended in $elapsed_ms ms with status 1"
done

# Ordinary ends during play keep the orderly shutdown and status 0.
start_x
for signal in TERM INT; do
  start_virl
  start_ns=$(date +%s%N)
  kill -"$signal" "$virl_pid"
  wait_for_end "SIG$signal" 10000 "$start_ns"
  [ "$status" -eq 0 ] || fail "SIG$signal: status $status, not 0"
  [ ! -s "$work/stdout.txt" ] || fail "SIG$signal: unexpected output"
  echo "ok   SIG$signal during play ends the program in order with status 0 ($elapsed_ms ms)"
done
