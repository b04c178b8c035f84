#!/usr/bin/env bash
# The browser build's drawing against the desktop's, in one run: the hash run
# over every golden frame (tests/golden/frames.txt, the whole timeline drawn
# on the offline clock) by the desktop program and by the browser build's
# virl_hashes.js under Node, taken in turns ROUNDS times (3) so that the
# machine's load falls on both alike; prints each round's times and the
# median ratio of the browser build's time to the desktop's. More hash
# programs (another build's virl_hashes.js) may follow, each timed in the same
# rounds. Each run's hashes must equal the desktop's, else it stops.
#   bench/web/draw_pace.sh [ROUNDS] [OTHER_VIRL_HASHES_JS...]
# The builds are VIRL_BUILD_DIR (build) and VIRL_WEB_BUILD_DIR (build-web).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
native=$root/${VIRL_BUILD_DIR:-build}
web=$root/${VIRL_WEB_BUILD_DIR:-build-web}
rounds=${1:-3}
shift || true
programs=("$native/virl" "$web/virl_hashes.js")
for other in "$@"; do programs+=("$(realpath "$other")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$native/data" "$work/data"
cd "$work"
declare -A times
for round in $(seq "$rounds"); do
  line="round $round:"
  for i in "${!programs[@]}"; do
    program=${programs[$i]}
    start=$(date +%s%N)
    if [[ $program == *.js ]]; then node "$program" --hashes "$root/tests/golden/frames.txt" >out.txt
    else "$program" --hashes "$root/tests/golden/frames.txt" >out.txt; fi
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ "$i" -eq 0 ]; then cp out.txt native.txt
    elif ! cmp -s out.txt native.txt; then echo "$program: its hashes differ from the desktop's" >&2; exit 1; fi
    times[$i]="${times[$i]:-} $ms"
    line="$line $(basename "$(dirname "$program")")/$(basename "$program") ${ms} ms"
  done
  echo "$line"
done
for i in "${!programs[@]}"; do
  [ "$i" -eq 0 ] && continue
  ratio=$(python3 -c "import statistics,sys; n=[int(x) for x in sys.argv[1].split()]; w=[int(x) for x in sys.argv[2].split()]; print('%.2f' % statistics.median(b/a for a,b in zip(n,w)))" "${times[0]}" "${times[$i]}")
  echo "${programs[$i]}: $ratio x the desktop's time (median of $rounds rounds)"
done
