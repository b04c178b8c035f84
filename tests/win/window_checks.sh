# The Windows program in a window under Wine (sourced by program_checks.sh,
# whose pass/failure, $work, $exe and $native it uses): Xvfb for the
# display, a private PulseAudio server whose one sink (virl_out) is a pipe
# sink timed by the system clock, played by bench/audio_sync's av_device at
# 44100 Hz on CLOCK_MONOTONIC (so a sample is heard when it is read), for
# the sound, and Wine's desktop process started first, as Windows always has
# it (otherwise the first window's program would start it and hand it its
# standard files, which could then not be removed).
#   - window title and size, at scale 1 and 2; Alt+Enter to fullscreen and
#     back; closing the window ends it;
#   - the sound reaches the sink while playing (the track found in the
#     recording) and nothing while paused or muted;
#   - Space and 3, then '.', show the offline render's frames, and the window
#     shows the paused frame again after it was hidden;
#   - Escape held keeps playing, released ends it with status 0 and leaves
#     neither stdout.txt nor stderr.txt;
#   - frame pacing (song-time steps between presented frames) and sound
#     against picture (bench/audio_sync's av_analyze over the frames' log,
#     VIRL_FRAME_LOG, whose performance counter is Wine's
#     CLOCK_MONOTONIC_RAW, brought to CLOCK_MONOTONIC here),
#     failing only far beyond their goals.

echo "== The program in a window (Xvfb, PulseAudio, Wine's desktop)"
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  kill -0 "$xvfb" 2>/dev/null && break
  xvfb=""
done
mkdir -p "$work/pulse/home" "$work/pulse/run" && chmod 700 "$work/pulse/run"
HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --disable-shm=yes -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  -L "module-pipe-sink sink_name=virl_out file=$work/pulse/out.fifo format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes" \
  >"$work/pulse/log" 2>&1 &
pulse=$!
export PULSE_SERVER=unix:$work/pulse/native
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink virl_out >/dev/null 2>&1

gcc -O2 -o "$work/av_device" "$root/bench/audio_sync/av_device.c" &&
  g++ -O2 -std=c++20 -o "$work/av_analyze" "$root/bench/audio_sync/av_analyze.cpp" \
    $(pkg-config --cflags --libs vorbisfile) || failure "the sound measuring tools do not build"

if [ -z "$xvfb" ] || ! pactl info >/dev/null 2>&1; then
  failure "Xvfb or the PulseAudio server did not start"
  return 0 2>/dev/null || exit 1
fi
# Wine's server stays up between the programs (until the clean-up), and with
# it the desktop process, which the first Windows program starts.
wineserver -p
wine rundll32.exe >/dev/null 2>&1 &
desktop=$!
for _ in $(seq 100); do pgrep -f 'explorer.exe /desktop' >/dev/null && break; sleep 0.1; done
pgrep -f 'explorer.exe /desktop' >/dev/null || failure "Wine's desktop process did not start"

# start_window ARGS...: the program in $work/play; sets $program and $window.
start_window() {
  rm -f "$work/play/stdout.txt" "$work/play/stderr.txt" "$work/play/frames.log"
  (cd "$work/play" && VIRL_FRAME_LOG=frames.log exec wine "$exe" "$@" </dev/null >/dev/null 2>&1) &
  program=$!
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --name '^VIRL by quastel$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
}
# ended_within SECONDS: true when the program ended in time; its status in $ended_status.
ended_within() {
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$program" 2>/dev/null; then
      wait "$program"
      ended_status=$?
      program=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}
geometry() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# loudest SECONDS: the largest sample on the sink over the next SECONDS.
loudest() {
  timeout "$1" parec -d virl_out.monitor --raw --format=s16le --channels=1 --rate=22050 2>/dev/null |
    od -An -v -td2 -w2 | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
# shot NAME: the window's picture as raw RGB in $work/NAME.rgb.
shot() { import -window "$window" -depth 8 "rgb:$work/$1.rgb" 2>/dev/null; }
# same_frame NAME MS: the window's picture is the offline frame at MS, each channel's top bits alike.
same_frame() {
  (cd "$work/play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$native/virl" --screenshot "$2" "$work/$1-offline.png")
  convert "$work/$1-offline.png" -depth 8 "rgb:$work/$1-offline.rgb"
  python3 - "$work/$1.rgb" "$work/$1-offline.rgb" <<'PY'
import sys
a, b = (open(p, 'rb').read() for p in sys.argv[1:3])
masks = (0xF8, 0xFC, 0xF8)
same = len(a) == len(b) == 320 * 240 * 3 and all((x ^ y) & masks[i % 3] == 0 for i, (x, y) in enumerate(zip(a, b)))
sys.exit(0 if same else 1)
PY
}

# The measured run: the listening device first, then the program, which
# plays VIRL_WIN_PLAY_SECONDS (default 12) before the keys are tried.
play_s=${VIRL_WIN_PLAY_SECONDS:-12}
hits=$(seq 0 2000 $(((play_s - 4) * 1000)))
"$work/av_device" "$work/rec.raw" "$work/rec.times" "$work/pulse/out.fifo" 65536 2>"$work/device.err" &
recorder=$!
for _ in $(seq 100); do [ -s "$work/rec.times" ] && break; sleep 0.05; done
start_window
if [ -z "$window" ]; then
  failure "no window titled \"VIRL by quastel\" within 15 s"
else
  size=$(geometry "$window")
  [ "$size" = 320x240 ] && pass "window \"VIRL by quastel\", $size" || failure "window is $size, not 320x240"
  sleep "$play_s"
  xdotool key --window "$window" space 2>/dev/null || xdotool key space
  sleep 0.6
  quiet=$(loudest 1)
  [ "$quiet" -le 64 ] && pass "nothing reaches the sink while paused (largest sample $quiet)" ||
    failure "paused, the sink still gets sound (largest sample $quiet)"
  frames=$(grep -c . "$work/every.txt")
  third=$((frames * 3 / 10))
  xdotool key 3
  sleep 0.8
  shot third
  same_frame third $((third * 33)) && pass "paused, 3 shows frame $third, the offline render's" ||
    failure "paused, 3 does not show the offline render's frame $third"
  xdotool key period
  sleep 0.8
  shot next
  same_frame next $(((third + 1) * 33)) && pass "then . shows frame $((third + 1)), the offline render's" ||
    failure ". does not show the offline render's frame $((third + 1))"
  # Hidden and shown again, the window still shows the paused frame. (Under
  # Wine its own copy of the window redraws it, so this does not reach the
  # program's WM_PAINT, which Windows sends instead.)
  xdotool windowunmap --sync "$window" 2>/dev/null
  xdotool windowmap --sync "$window" 2>/dev/null
  sleep 0.8
  shot repainted
  same_frame repainted $(((third + 1) * 33)) && pass "hidden and shown again, the window still shows frame $((third + 1))" ||
    failure "hidden and shown again, the window does not show frame $((third + 1))"
  # Shown again, it takes the keys once it has the focus back.
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool mousemove --window "$window" 160 120 click 1 2>/dev/null
  sleep 0.3
  xdotool key space
  sleep 0.5
  playing=$(loudest 1)
  [ "$playing" -gt 1000 ] && pass "resumed, the sound comes back (largest sample $playing)" ||
    failure "resumed, no sound (largest sample $playing)"
  xdotool key m
  sleep 0.6
  muted=$(loudest 1)
  xdotool key m
  sleep 0.6
  unmuted=$(loudest 1)
  [ "$muted" -le 64 ] && [ "$unmuted" -gt 1000 ] && pass "m mutes the sound and m again brings it back" ||
    failure "m: largest sample $muted muted, $unmuted after the second m"

  xdotool keydown Escape
  sleep 1.5
  kill -0 "$program" 2>/dev/null && pass "Escape held for 1.5 s: still playing" || failure "pressing Escape ended the program"
  xdotool keyup Escape
  if ended_within 15 && [ "$ended_status" -eq 0 ]; then
    pass "Escape released: the program ends with status 0"
  else
    failure "releasing Escape did not end the program with status 0"
  fi
  if [ ! -e "$work/play/stdout.txt" ] && [ ! -e "$work/play/stderr.txt" ]; then
    pass "a normal run leaves neither stdout.txt nor stderr.txt"
  else
    failure "a normal run left $(ls "$work/play" | grep -E '^std(out|err)\.txt$' | tr '\n' ' ')($(cat "$work/play"/std*.txt 2>/dev/null | head -c 300))"
  fi
  kill -INT "$recorder"
  wait "$recorder" 2>/dev/null
  recorder=""
  # The play before the pause and the seeks, on CLOCK_MONOTONIC
  # (the two clocks differ by a constant within a run).
  raw_to_mono_us=$(python3 -c 'import time; print(int((time.monotonic() - time.clock_gettime(time.CLOCK_MONOTONIC_RAW)) * 1e6))')
  awk -v d="$raw_to_mono_us" -v end="$((play_s * 1000))" '$2 < end { printf "%.0f %d\n", $1 + d, $2 }' "$work/play/frames.log" >"$work/frames.played"
  analysis=$("$work/av_analyze" "$work/play/data/tirrowave.ogg" "$work/rec.raw" "$work/rec.times" \
    "$work/frames.played" $hits 2>&1)
  result=$(grep '^RESULT' <<<"$analysis")
  if [ -n "$result" ]; then
    pass "the sound reaches the sink while playing (the track found in what the device played)"
    read -r _ median worst first drift _ <<<"$result"
    echo "sound after frame presented: median $median ms, worst frame $worst ms, first hit $first ms, drift $drift ms (goal: median 0 to 15)"
    awk -v m="$median" 'BEGIN { exit !(m >= -30 && m <= 45) }' && pass "sound against picture: median $median ms (fails beyond -30..45)" ||
      failure "sound against picture: median $median ms, far from 0..15"
  else
    failure "the track was not found in what the device played:"; tail -n 5 <<<"$analysis"
  fi
  # Pacing: song-time steps between presented frames after the first second.
  read -r step_median step_low step_high <<<"$(awk 'NR > 30 { if (prev != "") print $2 - prev; prev = $2 } NR <= 30 { prev = $2 }' \
    "$work/frames.played" | sort -n | awk '{ v[NR] = $1 } END { print v[int(NR / 2) + 1], v[int(NR * 0.05) + 1], v[int(NR * 0.95)] }')"
  echo "frame pacing: median song-time step $step_median ms, 5th-95th percentile $step_low-$step_high ms (goal: 33, within 30-36)"
  if [ -n "$step_median" ] && [ "$step_median" -ge 28 ] && [ "$step_median" -le 38 ] && [ "$step_low" -ge 10 ] &&
    [ "$step_high" -le 70 ]; then
    pass "frame pacing: median $step_median ms, 5th-95th $step_low-$step_high ms (fails beyond 28-38, 10-70)"
  else
    failure "frame pacing: median $step_median ms, 5th-95th $step_low-$step_high ms"
  fi
fi

start_window --scale 2
if [ -z "$window" ]; then
  failure "no window with --scale 2"
else
  size=$(geometry "$window")
  [ "$size" = 640x480 ] && pass "--scale 2: window $size" || failure "--scale 2: window is $size, not 640x480"
  xdotool key alt+Return
  sleep 1
  full=$(geometry "$window")
  xdotool key alt+Return
  sleep 1
  back=$(geometry "$window")
  [ "$full" = 1024x768 ] && [ "$back" = 640x480 ] && pass "Alt+Enter: fullscreen on the 1024x768 screen, then the 640x480 window again" ||
    failure "Alt+Enter gave $full, then $back (expected 1024x768, then 640x480)"
  if [ -x "$native/tests/xclose" ] && "$native/tests/xclose" "$window" && ended_within 15 && [ "$ended_status" -eq 0 ]; then
    pass "closing the window ends the program with status 0"
  else
    failure "closing the window did not end the program with status 0"
  fi
fi
