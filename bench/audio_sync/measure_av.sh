#!/usr/bin/env bash
# Measures how long after a frame is presented its sound is heard, as a
# listener hears it, on a private sound server, for several kinds of sound
# device and server. A benchmark, not a test: it takes minutes, prints a table.
#   bench/audio_sync/measure_av.sh BUILD_DIR [RUNS] [LONG_SECONDS] [SHORT_SECONDS]
#   VIRL_AV_SETTINGS="lat150 dev46" bench/audio_sync/measure_av.sh build 3
# BUILD_DIR holds the program (virl) and its data/. RUNS (default 5) runs per
# setting; the default setting plays LONG_SECONDS (default 70) to measure the
# drift over 60 s, the others SHORT_SECONDS (default 12). VIRL_AV_SETTINGS
# picks settings (default: all, in the order below); VIRL_AV_WORK keeps the
# work folder (every run's logs, hits.log with every hit's line).
#
# How what is heard is found: every sink is a PulseAudio pipe sink whose FIFO
# av_device reads at 44100 Hz on CLOCK_MONOTONIC, as a device's converter
# takes its samples, so the time a sample is read is the time it is heard,
# exactly. Nothing asks the sink for a latency: it runs with the buffer the
# program's stream chose, as on a desktop.
# - the normal sink, virl_out: timed by the system clock
#   (use_system_clock_for_timing), it writes each 23 ms block when due into a
#   FIFO that never fills: a timer-scheduled device;
# - a fixed-latency device (devN): the sink keeps its FIFO full, the FIFO's
#   size being the device's buffer (8192 bytes: 46 ms, 32768: 186 ms).
# The picture: present_shim.so (LD_PRELOAD) notes the time of every
# SDL_UpdateRect/SDL_Flip; the program's VIRL_FRAME_LOG gives each drawn
# frame's song time, and the frame's presentation is the shim's last one
# before the log's line. av_analyze finds excerpts of the decoded track
# (hits) in the recording and compares.
# Per run it reports median sound-after-frame, the worst frame, the drift,
# halts (gaps over 45 ms between frames after the first frame, and the
# longest gap) and frames more than 5 ms off the 33 ms song grid.
# Settings:
#   default     PulseAudio, the normal sink
#   lat10/60/150  PULSE_LATENCY_MSEC=10, 60, 150 (the buffer the client asks for)
#   suspended   the normal sink suspended at start-up, resumed 2 s after the program starts
#   dev46/186   a fixed device of 46 ms / 186 ms (8192 / 32768 bytes of FIFO)
#   delay-100/-60/+100  --audio-delay -100, -60, +100 on the normal sink; the
#               summary's "moved" is how far the median moved against default
#               (expected: the delay)
# The server, the device and the program run at nice -15 where allowed: on
# a machine shared with builds the sound otherwise breaks up (underruns),
# which is not what is measured here. Hits where the excerpt is not found
# clearly (an underrun inside it) are skipped.
set -u
build=$(realpath "${1:?usage: measure_av.sh BUILD_DIR [RUNS] [LONG_SECONDS] [SHORT_SECONDS]}")
runs=${2:-5}
long_s=${3:-70}
short_s=${4:-12}
here=$(dirname "$(realpath "$0")")
work=${VIRL_AV_WORK:-$(mktemp -d)}
mkdir -p "$work"
server=""
trap 'stopServer; wait 2>/dev/null; [ -n "${VIRL_AV_WORK:-}" ] || rm -rf "$work"' EXIT

for tool in pulseaudio pactl gcc g++ pkg-config; do
  command -v $tool >/dev/null || { echo "measure_av: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
gcc -O2 -shared -fPIC -o "$work/present_shim.so" "$here/present_shim.c" -ldl || exit 1
gcc -O2 -o "$work/av_device" "$here/av_device.c" || exit 1
g++ -O2 -std=c++20 -o "$work/av_analyze" "$here/av_analyze.cpp" $(pkg-config --cflags --libs vorbisfile) || exit 1
nice=(nice -n -15)
nice -n -15 true 2>/dev/null || nice=()

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/native

# The private PulseAudio server with the normal sink, virl_out (the default).
# Without shared memory: with it, this server version now and then aborts on
# a memfd block it cannot account for (its issue 824).
startServer() {
  "${nice[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --log-target=file:"$work/pulse.log" -L "module-native-protocol-unix socket=$work/native" \
    -L "module-pipe-sink sink_name=virl_out file=$work/out.fifo format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes" &
  server=$!
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
stopServer() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
}
startServer || { echo "measure_av: the private PulseAudio server did not start"; exit 1; }

# A pipe sink NAME on FIFO, for a fixed device; prints the module's index.
loadPipeSink() {
  pactl load-module module-pipe-sink sink_name="$1" file="$2" format=s16le rate=44100 channels=2
}

# One run: measure SETTING SECONDS HITS...; prints the analyzer's lines.
measure() {
  local setting=$1 seconds=$2
  shift 2
  local d=$work/run-$setting
  rm -rf "$d"
  mkdir -p "$d"
  local extra=() args=() modules=() fifo=$work/out.fifo bytes=65536
  case $setting in
    lat*) extra=(PULSE_LATENCY_MSEC=${setting#lat}) ;;
    suspended) pactl suspend-sink virl_out 1 ;;
    dev46 | dev186)
      fifo=$d/dev.fifo bytes=8192
      [ "$setting" = dev186 ] && bytes=32768
      modules+=("$(loadPipeSink virl_dev "$fifo")")
      extra=(PULSE_SINK=virl_dev)
      ;;
    delay*) args=(--audio-delay "${setting#delay}") ;;
  esac
  "${nice[@]}" "$work/av_device" "$d/rec.raw" "$d/rec.times" "$fifo" "$bytes" 2>"$d/recorder.err" &
  local recorder=$!
  for _ in $(seq 100); do [ -s "$d/rec.times" ] && break; sleep 0.05; done
  (cd "$build" && env "${extra[@]}" SDL_AUDIODRIVER=pulseaudio SDL_VIDEODRIVER=dummy \
    LD_PRELOAD="$work/present_shim.so" VIRL_AV_SHIM_LOG="$d/shim.log" VIRL_FRAME_LOG="$d/frames.log" \
    "${nice[@]}" timeout -s INT "$seconds" ./virl "${args[@]}" >"$d/stdout" 2>&1) &
  local program=$!
  if [ "$setting" = suspended ]; then
    sleep 2
    pactl suspend-sink virl_out 0
  fi
  wait $program
  sleep 0.3
  kill -INT $recorder
  wait $recorder
  for m in "${modules[@]}"; do pactl unload-module "$m"; done
  # Each drawn frame at its presentation: the shim's last one before the log's line.
  awk 'NR == FNR { if ($1 == "P") p[++n] = $2; next }
       { while (i < n && p[i + 1] <= $1) i++; if (i > 0) print p[i], $2 }' "$d/shim.log" "$d/frames.log" >"$d/frames.joined"
  "$work/av_analyze" "$build/data/tirrowave.ogg" "$d/rec.raw" "$d/rec.times" "$d/frames.joined" "$@"
}

# The value farthest from 0 of the arguments.
farthest() { printf '%s\n' "$@" | awk '{a = $1 < 0 ? -$1 : $1; if (a >= m) { m = a; w = $1 }} END { print w }'; }
# The median of the arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END { print v[int((NR + 1) / 2)] }'; }

printf '%-11s %s\n' setting "per run: median / worst frame / first hit / drift (ms) / halts / longest gap (ms) / frames off grid"
summary=()
defaultMedian=""
for setting in ${VIRL_AV_SETTINGS:-default lat10 lat60 lat150 suspended dev46 dev186 delay-100 delay-60 delay+100}; do
  medians=() worsts=() drifts=() halts=() gaps=() offs=()
  line=""
  for run in $(seq "$runs"); do
    if [ "$setting" = default ]; then
      out=$(measure "$setting" "$long_s" $(seq 0 5000 $(((long_s - 5) * 1000))))
    else
      out=$(measure "$setting" "$short_s" $(seq 0 2000 $(((short_s - 4) * 1000))))
    fi
    echo "== $setting run $run" >>"$work/hits.log"
    echo "$out" >>"$work/hits.log"
    result=$(grep '^RESULT' <<<"$out")
    if [ -z "$result" ]; then
      line+=" [failed]"
      echo "$out" >&2
      continue
    fi
    read -r _ median worst first drift halt gap off frames <<<"$result"
    medians+=("$median") worsts+=("$worst") drifts+=("$drift") halts+=("$halt") gaps+=("$gap") offs+=("$off/$frames")
    line+=" $median/$worst/$first/$drift/$halt/$gap/$off"
  done
  printf '%-11s%s\n' "$setting" "$line"
  if [ ${#medians[@]} -gt 0 ]; then
    med=$(median "${medians[@]}")
    [ "$setting" = default ] && defaultMedian=$med
    moved=""
    if [[ $setting == delay* && -n $defaultMedian ]]; then
      moved=$(awk -v a="$defaultMedian" -v b="$med" 'BEGIN { printf "%.1f", a - b }')
    fi
    summary+=("$(printf '| %-10s | %7s | %9s | %11s | %7s | %-14s | %11s | %-14s | %6s |' "$setting" "$med" \
      "$(farthest "${medians[@]}")" "$(farthest "${worsts[@]}")" "$(farthest "${drifts[@]}")" "${halts[*]}" \
      "$(printf '%s\n' "${gaps[@]}" | sort -g | tail -1)" "${offs[*]}" "$moved")")
  fi
done
echo
echo "| setting    | median  | worst run | worst frame | drift   | halts per run  | longest gap | off grid/frames | moved |"
printf '%s\n' "${summary[@]}"
echo "  (ms; sound after frame presented, as heard; $runs runs each; drift over $((long_s - 5)) s for default, else over $((short_s - 4)) s)"
echo "  median: of the runs' medians; worst run: the run median farthest from 0; worst frame: the single frame"
echo "  farthest from 0 in any run; halts: gaps over 45 ms between frames after the first; moved: default's"
echo "  median less this one's (for --audio-delay, expected: the delay)"
