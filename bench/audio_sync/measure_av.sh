#!/usr/bin/env bash
# Measures how long after a frame is presented its sound is heard, on a
# private PulseAudio server with a null sink, for several kinds of sound
# device. A benchmark, not a test: it takes minutes and prints a table.
#   bench/audio_sync/measure_av.sh BUILD_DIR [RUNS] [LONG_SECONDS] [SHORT_SECONDS]
# BUILD_DIR holds the program (virl) and its data/. RUNS (default 5) runs per
# setting; the default setting plays LONG_SECONDS (default 70) to measure the
# drift over 60 s, the others SHORT_SECONDS (default 12).
#
# A private server (pulseaudio -n, its socket, HOME and XDG_RUNTIME_DIR in a
# temporary folder) has one null sink, virl_null; av_record records its
# monitor with CLOCK_MONOTONIC times per chunk (a client clocked by the
# stream). The program plays on it (SDL_AUDIODRIVER=pulseaudio,
# SDL_VIDEODRIVER=dummy); the presented frames' times come from the program's
# own log (VIRL_FRAME_LOG, "MONO_US SONG_MS" per frame) when it writes one,
# otherwise from present_shim.so (LD_PRELOAD), which logs every presentation
# with the tick count read before it and the tick count at the music start:
# song time = ticks - music start, as the program without a sound clock
# computes it. av_analyze finds excerpts of the decoded track in the
# recording (the track's first sample and later hits) and compares.
# Settings: default; PULSE_LATENCY_MSEC=10, 60, 150 (the stream's buffer a
# client asks for, like a slow device); the sink suspended at start-up and
# resumed 2 s after the program starts.
# The server, the recorder and the program run at nice -15: on a machine
# shared with builds the sound otherwise breaks up (underruns), which is not
# what is measured here. Hits where the excerpt is not found clearly (an
# underrun inside it) are skipped. Every hit's line goes to hits.log in the
# work folder (kept when VIRL_AV_WORK names it).
set -u
build=$(realpath "${1:?usage: measure_av.sh BUILD_DIR [RUNS] [LONG_SECONDS] [SHORT_SECONDS]}")
runs=${2:-5}
long_s=${3:-70}
short_s=${4:-12}
here=$(dirname "$(realpath "$0")")
work=${VIRL_AV_WORK:-$(mktemp -d)}
trap 'kill $server 2>/dev/null; wait 2>/dev/null; [ -n "${VIRL_AV_WORK:-}" ] || rm -rf "$work"' EXIT

for tool in pulseaudio pactl gcc g++ pkg-config; do
  command -v $tool >/dev/null || { echo "measure_av: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
gcc -O2 -shared -fPIC -o "$work/present_shim.so" "$here/present_shim.c" -ldl || exit 1
gcc -O2 -o "$work/av_record" "$here/av_record.c" $(pkg-config --cflags --libs libpulse-simple) || exit 1
g++ -O2 -std=c++20 -o "$work/av_analyze" "$here/av_analyze.cpp" $(pkg-config --cflags --libs vorbisfile) || exit 1

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/native
# Without shared memory: with it, this server version now and then aborts on
# a memfd block it cannot account for (its issue 824) while the monitor records.
nice -n -15 pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=file:"$work/pulse.log" \
  -L "module-native-protocol-unix socket=$work/native" -L "module-null-sink sink_name=virl_null" &
server=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "measure_av: the private PulseAudio server did not start"; exit 1; }

# One run: measure SETTING SECONDS HITS...; prints the analyzer's lines.
measure() {
  local setting=$1 seconds=$2
  shift 2
  local d=$work/run-$setting
  rm -rf "$d"
  mkdir -p "$d"
  local extra=()
  case $setting in
    lat*) extra=(PULSE_LATENCY_MSEC=${setting#lat}) ;;
    suspended) pactl suspend-sink virl_null 1 ;;
  esac
  nice -n -15 "$work/av_record" "$d/rec.raw" "$d/rec.times" 2>/dev/null &
  local recorder=$!
  # The program starts once the recording runs steadily (its first second
  # comes in bursts while the monitor settles).
  for _ in $(seq 100); do [ -s "$d/rec.times" ] && break; sleep 0.05; done
  sleep 1.5
  (cd "$build" && env "${extra[@]}" SDL_AUDIODRIVER=pulseaudio SDL_VIDEODRIVER=dummy \
    LD_PRELOAD="$work/present_shim.so" VIRL_AV_SHIM_LOG="$d/shim.log" VIRL_FRAME_LOG="$d/frames.log" \
    nice -n -15 timeout -s INT "$seconds" ./virl >"$d/stdout" 2>&1) &
  local program=$!
  if [ "$setting" = suspended ]; then
    sleep 2
    pactl suspend-sink virl_null 0
  fi
  wait $program
  sleep 0.3
  kill -INT $recorder
  wait $recorder
  if [ ! -s "$d/frames.log" ]; then
    # Song time as the program without a sound clock has it: ticks - music start.
    awk '$1 == "M" { start = $3; started = 1; next }
         started && $1 == "P" { print $2, $3 - start }' "$d/shim.log" >"$d/frames.log"
  fi
  "$work/av_analyze" "$build/data/tirrowave.ogg" "$d/rec.raw" "$d/rec.times" "$d/frames.log" "$@"
}

printf '%-12s %s\n' setting "per run: median / worst frame / first sample / drift (ms); sound after frame presented"
summary=()
for setting in ${VIRL_AV_SETTINGS:-default lat10 lat60 lat150 suspended}; do
  medians=()
  worsts=()
  drifts=()
  line=""
  for run in $(seq "$runs"); do
    if [ "$setting" = default ]; then
      out=$(measure "$setting" "$long_s" $(seq 0 5000 65000))
    else
      out=$(measure "$setting" "$short_s" 0 2000 4000 6000 8000)
    fi
    echo "== $setting run $run" >>"$work/hits.log"
    echo "$out" >>"$work/hits.log"
    result=$(grep '^RESULT' <<<"$out")
    if [ -z "$result" ]; then
      line+=" [failed]"
      echo "$out" >&2
      continue
    fi
    read -r _ median worst first drift <<<"$result"
    medians+=("$median")
    worsts+=("$worst")
    drifts+=("$drift")
    line+=" $median/$worst/$first/$drift"
  done
  printf '%-12s%s\n' "$setting" "$line"
  if [ ${#medians[@]} -gt 0 ]; then
    med=$(printf '%s\n' "${medians[@]}" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
    worstRun=$(printf '%s\n' "${medians[@]}" | awk '{a=$1<0?-$1:$1; if (a>=m) {m=a; w=$1}} END {print w}')
    worst=$(printf '%s\n' "${worsts[@]}" | awk '{a=$1<0?-$1:$1; if (a>=m) {m=a; w=$1}} END {print w}')
    drift=$(printf '%s\n' "${drifts[@]}" | awk '{a=$1<0?-$1:$1; if (a>=m) {m=a; w=$1}} END {print w}')
    summary+=("$(printf '| %-10s | %7s | %9s | %11s | %7s |' "$setting" "$med" "$worstRun" "$worst" "$drift")")
  fi
done
echo
echo "| setting    | median  | worst run | worst frame | drift   |  (ms, sound after frame presented; $runs runs each; drift over 60 s for default)"
printf '%s\n' "${summary[@]}"
echo "  median: of the runs' medians; worst run: the run median farthest from 0; worst frame: the single frame"
echo "  farthest from 0 in any run (a frame presented late on a busy machine counts there)"
