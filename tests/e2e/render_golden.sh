#!/usr/bin/env bash
# Golden frames: the frames listed in tests/golden/frames.txt, rendered on the
# offline clock, must hash to the recorded values. A deliberate change of the
# pictures is recorded again with tests/golden/record.sh (see that script),
# after looking at the frames that changed.
# In a sanitizer build only the frames of the first 60 s are checked, which
# keeps the run short.
#   render_golden.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source=$(realpath "$3")
# Sanitizer build: SDL's own leftovers are not the program's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source/tests/e2e/lsan_suppressions.txt:print_suppressions=0
golden=$source/tests/golden/frames.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

if grep -qE '^[0-9]+ - ' "$golden"; then
  echo "FAIL: $golden has frames without a recorded hash; record them with tests/golden/record.sh"
  exit 1
fi
if grep -q '^VIRL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  awk '/^[0-9]/ && $1 > 60000 { next } { print }' "$golden" >expected.txt
else
  cp "$golden" expected.txt
fi
"$binary" --hashes expected.txt >actual.txt 2>err.txt </dev/null
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: --hashes exited $status: $(cat actual.txt err.txt)"
  exit 1
fi
if ! diff -u expected.txt actual.txt; then
  echo "FAIL: frames differ from the recorded hashes (lines above: - recorded, + now)."
  echo "Look at them with: virl --screenshot MS FILE.png; if the change is meant, run tests/golden/record.sh BUILD_DIR"
  exit 1
fi
echo "$(grep -c '^[0-9]' expected.txt) golden frames match"
