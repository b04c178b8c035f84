#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a
# Release build (all tests, the three-minute real-time run of the whole
# timeline included, in parallel with the rest; then its Debian package,
# checked by lintian, which counts as one test) and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (all but that long run),
# then builds the libFuzzer harnesses of fuzz/ with clang and runs each for
# a few seconds (each harness counts as one test), then the browser build and
# its tests (scripts/web.sh test), then the Windows program and its tests
# under Wine (scripts/windows.sh test).
# Every build treats compiler warnings as errors (VIRL_WERROR; for the
# browser and Windows builds through the environment of their scripts), so a
# warning anywhere fails the run.
# Ends with one line "N passed, N failed" over all of them; exits non-zero
# when a build or a test fails.
#   VIRL_BUILD_DIR       Release build folder (default: build)
#   VIRL_SAN_BUILD_DIR   sanitizer build folder (default: build-san)
#   VIRL_FUZZ_BUILD_DIR  fuzz harness build folder (default: build-fuzz)
#   VIRL_FUZZ_SECONDS    time per fuzz harness (default: 10)
#   VIRL_WEB_BUILD_DIR   browser build folder (default: build-web)
#   VIRL_WIN_BUILD_DIR   Windows build folder (default: build-win)
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
release=${VIRL_BUILD_DIR:-build}
san=${VIRL_SAN_BUILD_DIR:-build-san}
fuzz=${VIRL_FUZZ_BUILD_DIR:-build-fuzz}
fuzz_seconds=${VIRL_FUZZ_SECONDS:-10}

# Undefined behaviour stops the run (the build uses -fno-sanitize-recover);
# the stack trace says where.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Builds use every core; the sanitizer tests up to four at a time (on two
# cores, two), as the sanitizers' memory and the timing checks allow.
cores=$(nproc 2>/dev/null || echo 2)
san_jobs=$((cores < 4 ? 2 : 4))

status=0
passed=0
failed=0
# run_tests BUILD_DIR JOBS CTEST_ARGS...: runs ctest and adds its counts.
run_tests() {
  local dir=$1 jobs=$2
  shift 2
  local log=$dir/ctest-summary.log
  (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 600 "$@") 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  # "100% tests passed, 0 tests failed out of 250"
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    status=1
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

echo "== Release build"
if cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DVIRL_SANITIZE=OFF -DVIRL_WERROR=ON >/dev/null &&
  cmake --build "$release" -j"$cores"; then
  echo "== Release tests"
  # Four at a time: the two three-minute real-time runs sleep through most of
  # their time, and the other tests use the two cores beside them.
  run_tests "$release" 4
  echo "== Debian package: lintian and the manual page"
  if command -v lintian >/dev/null; then
    if bash scripts/package.sh "$release"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  else
    echo "lintian is not installed: the package is not checked"
  fi
else
  echo "Release build failed"
  status=1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
# Everything the tests run; the benchmarks were built (and checked to
# compile) in the Release build already. -O1 with line tables only: half the
# compile time of -O2 -g, and sanitizer reports still name file and line.
if cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRL_SANITIZE=ON -DVIRL_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null &&
  san_targets=$(cmake --build "$san" --target help | sed -n 's/^\.\.\. //p' |
    grep -Ex 'virl|virldata|virl_tests|gen_tests|xclose' | tr '\n' ' ') &&
  cmake --build "$san" -j"$cores" --target $san_targets; then
  echo "== Sanitizer tests (all but the real-time run of the whole timeline)"
  # The dense seek test (90 s under the sanitizers) runs in the Release build
  # only; the other seek tests take saved points through the sanitizers.
  run_tests "$san" "$san_jobs" -LE slow -E 'TimelineSeekDense\.'
else
  echo "sanitizer build failed"
  status=1
fi

echo "== Fuzz harnesses (clang, libFuzzer, ASan + UBSan), $fuzz_seconds s each"
# Only the harnesses and the engine files they reach are compiled. The
# corpora grow in a temporary folder; a crash input is kept in $fuzz/found.
if cmake -S fuzz -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DVIRL_WERROR=ON >/dev/null && cmake --build "$fuzz" -j"$cores"; then
  for harness in ase pattern picture options webpng; do
    if bash scripts/fuzz.sh "$fuzz" "$fuzz_seconds" "$release/data" "$fuzz/found" "$harness"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
    rm -rf "$fuzz/found/$harness" "$fuzz/found/$harness-seeds"
  done
else
  echo "fuzz harness build failed"
  failed=$((failed + 1))
  status=1
fi

echo "== Browser build (Emscripten) and its tests: golden frames under Node, the page in headless Chromium, then in Chromium, Firefox ESR and WebKitGTK"
# scripts/web.sh installs its own packages, builds the site from the Release
# build's data and ends with its own "N passed, N failed", added in here.
web_log=$(mktemp)
VIRL_WERROR=ON bash scripts/web.sh test 2>&1 | tee "$web_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
web_line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$web_log" | tail -n 1)
if [ -n "$web_line" ]; then
  passed=$((passed + $(cut -d' ' -f1 <<<"$web_line")))
  failed=$((failed + $(cut -d' ' -f3 <<<"$web_line")))
else
  status=1
fi
rm -f "$web_log"

echo "== Windows program (mingw-w64) and its tests under Wine: the engine's unit tests, frames and pictures against the desktop build's, the program in a window with its sound"
# scripts/windows.sh installs its own packages, builds virl.exe with the
# Release build's data and ends with its own "N passed, N failed", added in here.
win_log=$(mktemp)
VIRL_BUILD_DIR=$release VIRL_WERROR=ON bash scripts/windows.sh test 2>&1 | tee "$win_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
win_line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$win_log" | tail -n 1)
if [ -n "$win_line" ]; then
  passed=$((passed + $(cut -d' ' -f1 <<<"$win_line")))
  failed=$((failed + $(cut -d' ' -f3 <<<"$win_line")))
else
  status=1
fi
rm -f "$win_log"

[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed"
exit "$status"
