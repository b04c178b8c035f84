#!/usr/bin/env bash
# Records the golden frame hashes again after a deliberate change of the
# pictures: renders the frames listed in frames.txt with the program of the
# given build and writes their hashes back into frames.txt. Look at the frames
# first (virl --screenshot MS FILE.png) and commit the new hashes with the
# change that caused them.
#   tests/golden/record.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build}")
list=$here/frames.txt
new=$(mktemp)
trap 'rm -f "$new"' EXIT
(cd "$build" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./virl --hashes "$list") >"$new"
if cmp -s "$new" "$list"; then
  echo "no frame changed"
else
  diff -u "$list" "$new" || true
  cp "$new" "$list"
  echo "recorded $(grep -c '^[0-9]' "$list") frames in $list"
fi
