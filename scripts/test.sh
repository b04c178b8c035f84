#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a
# Release build (all tests, the three-minute real-time run of the whole
# timeline included, in parallel with the rest) and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (all but that long run).
# Exits non-zero when a build or a test fails.
#   VIRL_BUILD_DIR       Release build folder (default: build)
#   VIRL_SAN_BUILD_DIR   sanitizer build folder (default: build-san)
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
release=${VIRL_BUILD_DIR:-build}
san=${VIRL_SAN_BUILD_DIR:-build-san}

# Undefined behaviour stops the run (the build uses -fno-sanitize-recover);
# the stack trace says where.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
echo "== Release build"
if cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DVIRL_SANITIZE=OFF >/dev/null &&
  cmake --build "$release" -j2; then
  echo "== Release tests"
  (cd "$release" && ctest -j2 --output-on-failure --timeout 600) || status=1
else
  echo "Release build failed"
  status=1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
if cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRL_SANITIZE=ON >/dev/null &&
  cmake --build "$san" -j2; then
  echo "== Sanitizer tests"
  (cd "$san" && ctest -j2 --output-on-failure --timeout 600 -LE slow) || status=1
else
  echo "sanitizer build failed"
  status=1
fi

if [ "$status" -eq 0 ]; then echo "all tests passed in both builds"; else echo "FAILED"; fi
exit "$status"
