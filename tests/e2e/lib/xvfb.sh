# Sourced by the end-to-end scripts that need a real X window (not a test of
# its own). The caller defines fail MESSAGE and $work (its scratch folder).
# start_xvfb FIRST LAST SIZE: starts Xvfb with one screen of SIZE (WxHxD) on
# the first display number from FIRST to LAST that nobody uses, waits until it
# answers, and sets xvfb_pid and DISPLAY. Scripts that may run side by side
# take ranges of their own, so they never race for one number.
start_xvfb() {
  local display="" n
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      display=":$n"
      break
    fi
  done
  [ -n "$display" ] || fail "no free X display number"
  Xvfb "$display" -screen 0 "$3" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 100); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}
