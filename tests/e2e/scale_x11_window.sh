#!/usr/bin/env bash
# Whole-pixel scaling in a real X window (Xvfb, 1280x1024): --scale 2 opens a
# 640x480 window titled "VIRL by quastel" showing 2x2 blocks; at --scale 3 a capture of the
# window consists of exact 3x3 blocks whose colours are all widened Rgb565
# values (no blur, no blended colours); --fullscreen fills the screen with the
# frame at the largest whole scale (4: 1280x960) centred between black bars;
# Alt+Enter switches a running window to fullscreen and back.
#   scale_x11_window.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source "$(dirname "$0")/lib/xvfb.sh"
x11_session "$build" "$binary"
start_xvfb 141 190 1280x1024x24

# Waits up to 5 s for the window to take the given size.
wait_for_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry_of "$window")" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Captures the window while the program is stopped, so the picture is one frame.
capture() {
  kill -STOP "$virl_pid"
  sleep 0.3
  import -window "$window" "$1" || fail "cannot capture the window"
  kill -CONT "$virl_pid"
}

# Exact blocks: shrinking by the scale and enlarging again changes no pixel.
check_blocks() {
  local picture=$1 scale=$2 what=$3 size
  size=$(identify -format '%wx%h' "$picture")
  local w=${size%x*} h=${size#*x}
  convert "$picture" -sample "$((w / scale))x$((h / scale))!" -sample "${w}x${h}!" "$work/blocks.png"
  local differing
  differing=$(compare -metric AE "$picture" "$work/blocks.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "$what: $differing pixels break the ${scale}x${scale} blocks"
}

# Every colour must come straight from an Rgb565 pixel: each 5- or 6-bit level
# of a channel shows as one 8-bit value only (the display widens each level
# its own way), so a blended or blurred shade between two levels would give a
# second value for one of them.
check_colours() {
  local picture=$1 what=$2 report
  report=$(convert "$picture" -depth 8 -unique-colors txt:- | awk -F'[(),]' '
    function note(channel, level, value) {
      if ((channel, level) in seen && seen[channel, level] != value) bad++
      seen[channel, level] = value
    }
    /^[0-9]/ {
      n++; r = $3 + 0; g = $4 + 0; b = $5 + 0
      note("r", int(r / 8), r); note("g", int(g / 4), g); note("b", int(b / 8), b)
    }
    END { printf "%d %d", n, bad }')
  local colours=${report% *} bad=${report#* }
  [ "$bad" -eq 0 ] || fail "$what: $bad channel levels show as two shades among $colours colours (blur or blending)"
  [ "$colours" -ge 8 ] || fail "$what: only $colours colours, the frame is not shown"
  echo "ok   $what: $colours colours, one shade per Rgb565 level"
}

start_virl --scale 2
[ "$(geometry_of "$window")" = 640x480 ] || fail "--scale 2 window is $(geometry_of "$window"), not 640x480"
echo "ok   --scale 2: window \"VIRL by quastel\", 640x480"
capture "$work/scale2.png"
check_blocks "$work/scale2.png" 2 "--scale 2"
check_colours "$work/scale2.png" "--scale 2"
stop_virl

colour_count() { convert "$1" -unique-colors -format '%w' info:; }

start_virl --scale 3
[ "$(geometry_of "$window")" = 960x720 ] || fail "--scale 3 window is $(geometry_of "$window")"
# The first capture may still show the loading bar; then wait for a scene
# with many colours (the feedback band and the logo).
capture "$work/scale3.png"
check_blocks "$work/scale3.png" 3 "--scale 3, first capture"
check_colours "$work/scale3.png" "--scale 3, first capture"
for _ in $(seq 30); do
  capture "$work/scale3.png"
  [ "$(colour_count "$work/scale3.png")" -ge 40 ] && break
  sleep 1
done
check_blocks "$work/scale3.png" 3 "--scale 3, a scene"
check_colours "$work/scale3.png" "--scale 3, a scene"
echo "ok   --scale 3: exact 3x3 blocks"
stop_virl

start_virl --fullscreen
# On a loaded machine the switch to the whole screen can come after the first wait.
wait_for_geometry 1280x1024 || fail "--fullscreen window is $(geometry_of "$window")"
capture "$work/full.png"
convert "$work/full.png" -crop 1280x960+0+32 +repage "$work/full-frame.png"
check_blocks "$work/full-frame.png" 4 "--fullscreen picture"
check_colours "$work/full-frame.png" "--fullscreen picture"
for bar in 1280x32+0+0 1280x32+0+992; do
  mean=$(convert "$work/full.png" -crop "$bar" +repage -format '%[fx:maxima]' info:)
  [ "$mean" = 0 ] || fail "--fullscreen: the bar $bar is not black"
done
echo "ok   --fullscreen: 4x picture centred between black bars"
stop_virl

start_virl --scale 2
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key alt+Return
wait_for_geometry 1280x1024 || fail "Alt+Enter did not go fullscreen: $(geometry_of "$window")"
xdotool key alt+Return
wait_for_geometry 640x480 || fail "a second Alt+Enter did not return to the window: $(geometry_of "$window")"
kill -0 "$virl_pid" 2>/dev/null || fail "the program ended after Alt+Enter"
echo "ok   Alt+Enter: fullscreen and back to 640x480"
stop_virl
