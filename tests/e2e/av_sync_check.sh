#!/usr/bin/env bash
# The sound against the picture, lightly: one 12 s run of the real program on
# a private PulseAudio server (bench/audio_sync/measure_av.sh, default
# setting), where the median "sound after frame presented" must lie within
# 60 ms either way. The goal is 0-15 ms; the check fails only far beyond it,
# as a shared machine's sound breaks up now and then. Skipped (passes, with a
# line saying so) where no PulseAudio server can be started.
#   av_sync_check.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$2")
source=$(realpath "$3")
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "SKIP: pulseaudio is not installed"
  exit 0
fi
# A run whose recording broke up too much to be placed in the song (a loaded
# machine's underruns) says nothing about the sync: up to three runs are made
# until one measures; a measured median beyond 60 ms fails at once.
for attempt in 1 2 3; do
  out=$(VIRL_AV_SETTINGS=default bash "$source/bench/audio_sync/measure_av.sh" "$build" 1 12 12 2>&1)
  status=$?
  echo "$out"
  if grep -q "private PulseAudio server did not start" <<<"$out"; then
    echo "SKIP: no PulseAudio server here"
    exit 0
  fi
  median=$(awk -F'|' '$2 ~ /default/ {gsub(/ /, "", $3); print $3}' <<<"$out")
  if [ $status -eq 0 ] && [[ "$median" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
    if awk -v m="$median" 'BEGIN { exit !(m > 60 || m < -60) }'; then
      echo "FAIL: sound $median ms after the frame (allowed: within 60 ms)"
      exit 1
    fi
    echo "ok: sound $median ms after the frame"
    exit 0
  fi
  echo "run $attempt measured nothing (status $status); trying again"
done
echo "FAIL: three runs measured nothing"
exit 1
