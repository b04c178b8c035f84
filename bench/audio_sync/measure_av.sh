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
# work folder (every run's logs, hits.log with every hit's line); with
# VIRL_AV_AGAIN=1 as well, the runs kept there are analysed again, nothing is
# played (after a change to the analysis).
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
#   pw-default, pw-lat60, pw-lat150  PipeWire (pipewire-pulse and WirePlumber,
#               started privately under dbus-run-session), the program through
#               its PulseAudio server, default and PULSE_LATENCY_MSEC=60, 150
#   move        the stream moved (pactl move-sink-input) 20 s in to a slower
#               device (186 ms) and back 6 s later; the listener hears both
#               devices; each hit's median around the moves is listed
#   restart     the server killed 6 s in and started again 1 s later (the
#               devices play on): how long the sound stays away, or whether
#               it never comes back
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

mkdir -p "$work/home" "$work/run" "$work/pwrun"
chmod 700 "$work/run" "$work/pwrun"
export HOME=$work/home

# The private sound server, started for the settings that need it: KIND pulse
# is PulseAudio with the normal sink, virl_out (without shared memory: with
# it, this server version now and then aborts on a memfd block it cannot
# account for, its issue 824); KIND pipewire is PipeWire with pipewire-pulse
# and WirePlumber on a bus of their own (dbus-run-session), in a runtime
# folder of their own, with the same pipe sink (driven by PipeWire's graph,
# which writes each quantum into the FIFO when it is due).
serverKind=""
startServer() {
  serverKind=$1
  case $1 in
    pulse)
      export XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/native
      rm -f "$work/run/pulse/pid"  # a killed server's
      "${nice[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --log-target=file:"$work/pulse.log" -L "module-native-protocol-unix socket=$work/native" \
        -L "module-pipe-sink sink_name=virl_out file=$work/out.fifo format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes" &
      server=$!
      ;;
    pipewire)
      export XDG_RUNTIME_DIR=$work/pwrun PULSE_SERVER=unix:$work/pwrun/pulse/native
      setsid "${nice[@]}" dbus-run-session -- bash -c 'pipewire & sleep 0.3; wireplumber & pipewire-pulse & wait' \
        >>"$work/pipewire.log" 2>&1 &
      server=$!
      ;;
  esac
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || return 1
  if [ "$1" = pipewire ]; then
    loadPipeSink virl_out "$work/out.fifo" >/dev/null || return 1
  fi
}
# Stops the server; with "kill", as if it crashed (the pipe sinks' FIFOs stay).
stopServer() {
  [ -n "$server" ] || return 0
  if [ "$serverKind" = pipewire ]; then
    kill -- -"$server" 2>/dev/null
  else
    kill ${1:+-KILL} "$server" 2>/dev/null
  fi
  wait "$server" 2>/dev/null
  server=""
}
useServer() {
  [ "$serverKind" = "$1" ] && [ -n "$server" ] && return 0
  stopServer
  local name=PulseAudio
  if [ "$1" = pipewire ]; then
    name=PipeWire
    for tool in pipewire pipewire-pulse wireplumber dbus-run-session; do
      command -v $tool >/dev/null || { echo "measure_av: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
    done
  fi
  startServer "$1" || { echo "measure_av: the private $name server did not start"; exit 1; }
}
[ -n "${VIRL_AV_AGAIN:-}" ] || useServer pulse

# A pipe sink NAME on FIFO, for a fixed device; prints the module's index.
loadPipeSink() {
  pactl load-module module-pipe-sink sink_name="$1" file="$2" format=s16le rate=44100 channels=2
}

# One run: measure SETTING SECONDS HITS...; prints the analyzer's lines. It runs
# in the script's own shell (not a subshell), as it may change the server.
measure() {
  local setting=$1 seconds=$2
  shift 2
  local d=$work/run-$setting-$run  # every run's logs and recording, kept with VIRL_AV_WORK
  if [ -n "${VIRL_AV_AGAIN:-}" ]; then
    "$work/av_analyze" "$build/data/tirrowave.ogg" "$d/rec.raw" "$d/rec.times" "$d/frames.joined" "$@"
    return
  fi
  rm -rf "$d"
  mkdir -p "$d"
  local extra=(PULSE_SINK=virl_out) args=() modules=() devices=("$work/out.fifo" 65536)
  case $setting in
    pw-*) useServer pipewire ;;
    *) useServer pulse ;;
  esac
  case $setting in
    lat* | pw-lat*) extra+=(PULSE_LATENCY_MSEC=${setting##*lat}) ;;
    suspended) pactl suspend-sink virl_out 1 ;;
    dev46 | dev186)
      devices=("$d/dev.fifo" 8192)
      [ "$setting" = dev186 ] && devices[1]=32768
      modules+=("$(loadPipeSink virl_dev "$d/dev.fifo")")
      extra=(PULSE_SINK=virl_dev)
      ;;
    move)
      modules+=("$(loadPipeSink virl_slow "$d/slow.fifo")")
      devices+=("$d/slow.fifo" 32768)
      ;;
    delay*) args=(--audio-delay "${setting#delay}") ;;
  esac
  "${nice[@]}" "$work/av_device" "$d/rec.raw" "$d/rec.times" "${devices[@]}" 2>"$d/recorder.err" &
  local recorder=$!
  for _ in $(seq 100); do [ -s "$d/rec.times" ] && break; sleep 0.05; done
  (cd "$build" && env "${extra[@]}" SDL_AUDIODRIVER=pulseaudio SDL_VIDEODRIVER=dummy \
    LD_PRELOAD="$work/present_shim.so" VIRL_AV_SHIM_LOG="$d/shim.log" VIRL_FRAME_LOG="$d/frames.log" \
    "${nice[@]}" timeout -s INT "$seconds" ./virl "${args[@]}" >"$d/stdout" 2>&1) &
  local program=$!
  case $setting in
    suspended)
      sleep 2
      pactl suspend-sink virl_out 0
      ;;
    move)
      # As when headphones are plugged in 20 s in, and taken out 6 s later.
      sleep 20
      pactl move-sink-input "$(pactl list short sink-inputs | awk 'NR == 1 {print $1}')" virl_slow
      sleep 6
      pactl move-sink-input "$(pactl list short sink-inputs | awk 'NR == 1 {print $1}')" virl_out
      ;;
    restart)
      # The server dies 6 s in and is back 1 s later; the devices play on.
      sleep 6
      stopServer kill
      sleep 1
      useServer pulse
      ;;
  esac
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
# The hits' medians in OUT from song time FROM to TO (ms): "SONG_S:MEDIAN ...".
hitMedians() {
  awk -v from="$2" -v to="$3" '$1 == "hit" && $2 + 0 >= from && $2 + 0 <= to {
    m = /moved by/ ? "jump" : "skipped"; for (i = 1; i < NF; i++) if ($i == "median") m = $(i + 1)
    printf "%s%.1f:%s", sep, $2 / 1000, m; sep = " " }' <<<"$1"
}
# The median of the arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END { print v[int((NR + 1) / 2)] }'; }

printf '%-11s %s\n' setting "per run: median / worst frame / first hit / drift (ms) / halts / longest gap (ms) / frames off grid"
summary=()
hitsLog=$work/hits.log
[ -n "${VIRL_AV_AGAIN:-}" ] && hitsLog=$work/hits-again.log && rm -f "$hitsLog"
defaultMedian=""
settings=${VIRL_AV_SETTINGS:-default lat10 lat60 lat150 suspended dev46 dev186 pw-default pw-lat60 pw-lat150 move restart delay-100 delay-60 delay+100}
for setting in $settings; do
  medians=() worsts=() drifts=() halts=() gaps=() offs=() notes=()
  line=""
  for run in $(seq "$runs"); do
    case $setting in
      default) measure "$setting" "$long_s" $(seq 0 5000 $(((long_s - 5) * 1000))) >"$work/out" ;;
      move) measure "$setting" 32 $(seq 0 500 28000) >"$work/out" ;;
      restart) measure "$setting" 16 $(seq 0 1000 12000) >"$work/out" ;;
      *) measure "$setting" "$short_s" $(seq 0 2000 $(((short_s - 4) * 1000))) >"$work/out" ;;
    esac
    out=$(cat "$work/out")
    echo "== $setting run $run" >>"$hitsLog"
    echo "$out" >>"$hitsLog"
    result=$(grep '^RESULT' <<<"$out")
    if [ -z "$result" ]; then
      line+=" [failed]"
      echo "$out" >&2
      continue
    fi
    read -r _ median worst first drift halt gap off frames <<<"$result"
    medians+=("$median") worsts+=("$worst") drifts+=("$drift") halts+=("$halt") gaps+=("$gap") offs+=("$off/$frames")
    line+=" $median/$worst/$first/$drift/$halt/$gap/$off"
    case $setting in
      move)  # each hit's median around the two moves: in step again how soon
        notes+=("run $run, hits 19.5-23 s: $(hitMedians "$out" 19500 23000); 25.5-29 s: $(hitMedians "$out" 25500 29000)") ;;
      restart)
        read -r _ silence toEnd <<<"$(grep '^SILENCE' <<<"$out")"
        if [ "$toEnd" = 1 ]; then
          notes+=("run $run: the sound never came back (silent for the last $silence ms)")
        else
          notes+=("run $run: silent for $silence ms around the server's 1 s absence")
        fi
        ;;
    esac
  done
  printf '%-11s%s\n' "$setting" "$line"
  for n in "${notes[@]}"; do echo "    $n"; done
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
echo "  (ms; sound after frame presented, as heard; $runs runs each; drift: the last hit less the first, over $((long_s - 5)) s"
echo "  for default, 28 s for the move, 12 s for the restart, else $((short_s - 4)) s)"
echo "  median: of the runs' medians; worst run: the run median farthest from 0; worst frame: the single frame"
echo "  farthest from 0 in any run; halts: gaps over 45 ms between frames after the first; moved: default's"
echo "  median less this one's (for --audio-delay, expected: the delay)"
