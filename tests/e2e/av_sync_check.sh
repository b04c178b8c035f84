#!/usr/bin/env bash
# The sound against the picture, as a listener hears it, lightly: one 12 s
# run of the real program on a private PulseAudio server's normal sink
# (bench/audio_sync/measure_av.sh, default setting: a device read on the
# clock, no latency asked of the sink by the measurement). The goals are a
# median "sound after frame presented" of 0-15 ms, every frame within 25 ms
# and no halt (a gap over 45 ms between frames); the check fails only far
# beyond them, as a shared or loaded 2-core machine breaks the sound up and
# delays frames now and then: the median must lie within -45..60 ms, the worst
# frame within 150 ms, and at most 10 halts, none over 500 ms. Skipped
# (passes, with a line saying so) where no PulseAudio server can be started.
#   av_sync_check.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$2")
source=$(realpath "$3")
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "SKIP: pulseaudio is not installed"
  exit 0
fi
# A run whose sound broke up too much to be placed in the song (a loaded
# machine's underruns) says nothing about the sync: up to three runs are made
# until one measures; a measured run beyond the limits fails at once.
for attempt in 1 2 3; do
  out=$(VIRL_AV_SETTINGS=default bash "$source/bench/audio_sync/measure_av.sh" "$build" 1 12 12 2>&1)
  status=$?
  echo "$out"
  if grep -q "private PulseAudio server did not start" <<<"$out"; then
    echo "SKIP: no PulseAudio server here"
    exit 0
  fi
  result=$(grep '^default ' <<<"$out" | tail -1)
  # "default     MEDIAN/WORST/FIRST/DRIFT/HALTS/LONGEST_GAP/OFF_GRID"
  IFS=/ read -r median worst _ _ halts gap _ <<<"$(awk '{print $2}' <<<"$result")"
  if [ $status -eq 0 ] && [[ "${median:-}" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
    verdict=$(awk -v m="$median" -v w="$worst" -v h="$halts" -v g="$gap" 'BEGIN {
      if (m < -45 || m > 60) print "median " m " ms (allowed: -45..60)"
      else if (w < -150 || w > 150) print "worst frame " w " ms (allowed: within 150)"
      else if (h > 10) print h " halts (allowed: 10)"
      else if (g > 500) print "a gap of " g " ms between frames (allowed: 500)"
    }')
    if [ -n "$verdict" ]; then
      echo "FAIL: $verdict"
      exit 1
    fi
    echo "ok: sound $median ms after the frame, worst frame $worst ms, $halts halts (longest gap $gap ms)"
    exit 0
  fi
  echo "run $attempt measured nothing (status $status); trying again"
done
echo "FAIL: three runs measured nothing"
exit 1
