# Sourced by the end-to-end scripts that run the program in a real X window
# (not a test of its own). x11_session BUILD_DIR VIRL_BINARY sets up what they
# share: $work, a scratch folder holding a copy of the build's data/, removed
# on exit; fail MESSAGE, which prints the failure with the program's last
# output and exits 1; and the clean-up on exit, which ends the program before
# the X server (SDL waits for X events while it closes its window and would
# spin for ever once the server is gone). Then start_xvfb starts a server,
# start_virl the program in it, geometry_of tells a window's size and
# stop_virl ends the program.

# x11_session BUILD_DIR VIRL_BINARY: the scratch folder and the clean-up.
x11_session() {
  x11_binary=$2
  work=$(mktemp -d)
  xvfb_pid=""
  virl_pid=""
  window=""
  trap x11_cleanup EXIT
  cp -r "$1/data" "$work/data"
  # In a sanitizer build the leak check is left to the headless runs: under
  # X11 the video driver's libraries keep allocations past exit in code
  # already unloaded, which LeakSanitizer cannot attribute.
  x11_asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}

x11_cleanup() {
  exec 2>/dev/null  # no job notices for the processes ended here
  stop_virl
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid"
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/stdout.txt" ] && sed 's/^/  stdout: /' "$work/stdout.txt"
  [ -f "$work/stderr.txt" ] && tail -n 5 "$work/stderr.txt" | sed 's/^/  stderr: /'
  exit 1
}

# x_display_free N: true when no X server holds display N. A lock whose
# server is gone (one ended with SIGKILL leaves its lock and socket behind,
# as display_loss_x11.sh does on purpose) does not count: Xvfb takes such a
# display over; without that, every such run would use up a number.
x_display_free() {
  local lock=/tmp/.X$1-lock pid
  if [ -e "$lock" ]; then
    pid=$(tr -d ' ' <"$lock" 2>/dev/null)
    [ -n "$pid" ] && [ ! -e "/proc/$pid" ]
  else
    [ ! -e "/tmp/.X11-unix/X$1" ]
  fi
}

# start_xvfb FIRST LAST SIZE: starts Xvfb with one screen of SIZE (WxHxD) on
# the first display number from FIRST to LAST that nobody uses, waits until it
# answers, and sets xvfb_pid and DISPLAY. Scripts that may run side by side
# take ranges of their own; should another process take the number first
# all the same, our server ends at once and the next number is tried.
start_xvfb() {
  local n
  for n in $(seq "$1" "$2"); do
    x_display_free "$n" || continue
    Xvfb ":$n" -screen 0 "$3" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      # Answering with our server's lock: the display is ours, not another's.
      [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] &&
        xdotool getmouselocation >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill -0 "$xvfb_pid" 2>/dev/null && fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  fail "no free X display number from $1 to $2"
}

# start_virl [OPTIONS...]: starts the program in $work with the options,
# waits for its window titled "VIRL by quastel" and for the end of loading
# (3 s more), and sets virl_pid and window. Its output goes to
# $work/stdout.txt and $work/stderr.txt.
start_virl() {
  (cd "$work" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$x11_asan_options" \
    "$x11_binary" "$@" >stdout.txt 2>stderr.txt </dev/null) &
  virl_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^VIRL by quastel$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$virl_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"VIRL by quastel\"${*:+ with $*}"
  sleep 3
  kill -0 "$virl_pid" 2>/dev/null || fail "the program ended during start-up${*:+ with $*}"
}

# geometry_of WINDOW: the window's size as WxH.
geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }

# stop_virl: ends the program (resumed first if stopped) and waits for it;
# one that has not ended after 10 s is killed.
stop_virl() {
  [ -n "$virl_pid" ] || return 0
  kill -CONT "$virl_pid" 2>/dev/null
  kill "$virl_pid" 2>/dev/null
  for _ in $(seq 100); do
    kill -0 "$virl_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$virl_pid" 2>/dev/null
  wait "$virl_pid" 2>/dev/null
  virl_pid=""
}
