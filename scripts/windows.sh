#!/usr/bin/env bash
# The Windows program: virl.exe, cross-built with mingw-w64 into
# build-win (cmake/mingw-w64.cmake), one static executable, and run under
# Wine for its tests.
#   scripts/windows.sh [build]   installs the Windows build's packages if missing, builds
#                                virl.exe and the engine's unit tests for Windows
#   scripts/windows.sh test      builds, then checks under Wine: the engine's unit tests
#                                (ctest), the frames of the whole timeline against the
#                                desktop build's, the program in a window on Xvfb with
#                                its sound going to a private PulseAudio server with a
#                                null sink (tests/win/program_checks.sh); ends with
#                                "N passed, N failed"
#   scripts/windows.sh package   builds, then makes virl-VERSION-win64.zip (virl.exe,
#                                data/, readme.txt) in build-win
# The data and the desktop hashes come from the desktop build in VIRL_BUILD_DIR
# (default build; its data target is built when needed). The Windows build
# goes to VIRL_WIN_BUILD_DIR (default build-win), Wine's files to its
# wineprefix/. VIRL_WERROR=ON builds with warnings as errors (scripts/test.sh sets it).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
command=${1:-build}
native=${VIRL_BUILD_DIR:-build}
win=${VIRL_WIN_BUILD_DIR:-build-win}

bash scripts/deps.sh windows || exit 1

# Wine in a private prefix, quiet, without the .NET and HTML engines it
# would offer to download.
export WINEPREFIX=$root/$win/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"

build_windows() {
  echo "== Desktop data and program (for the Windows program and its tests)"
  if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  fi
  cmake --build "$native" -j2 --target virldata virl xclose >/dev/null || return 1
  echo "== Windows build (mingw-w64)"
  cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVIRL_WIN_DATA_DIR="$root/$native/data" -DVIRL_WERROR="${VIRL_WERROR:-OFF}" >/dev/null &&
    cmake --build "$win" -j2 || return 1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Wine prefix ($WINEPREFIX)"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  echo "virl.exe: $win/virl.exe ($(stat -c %s "$win/virl.exe") bytes)"
}

version() { sed -nE 's/^project\(virl VERSION ([0-9.]+).*/\1/p' CMakeLists.txt; }

make_zip() {
  local name=virl-$(version)-win64 stage
  stage=$(mktemp -d)
  mkdir -p "$stage/$name"
  cp "$win/virl.exe" "$stage/$name/" &&
    cp -r "$native/data" "$stage/$name/data" &&
    rm -f "$stage/$name"/data/.*.stamp "$stage/$name"/data/*.stamp &&
    sed 's/$/\r/' packaging/windows/readme.txt >"$stage/$name/readme.txt" || return 1
  rm -f "$win/$name.zip"
  # The files in a fixed order, the readme with Windows line ends.
  (cd "$stage" && find "$name" -print | LC_ALL=C sort | zip -q -X -@ "$root/$win/$name.zip") || return 1
  rm -rf "$stage"
  echo "zip: $win/$name.zip ($(stat -c %s "$win/$name.zip") bytes)"
}

case $command in
  build)
    build_windows
    ;;
  package)
    build_windows && make_zip
    ;;
  test)
    passed=0
    failed=0
    count() { if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi; }
    start=$(date +%s)
    build_windows
    built=$?
    count $built
    [ "$built" -eq 0 ] || { echo "$passed passed, $failed failed"; exit 1; }

    if objdump_out=$(x86_64-w64-mingw32-objdump -p "$win/virl.exe") &&
      ! grep 'DLL Name' <<<"$objdump_out" | grep -viqE ' (kernel32|user32|gdi32|winmm|shell32|msvcrt|advapi32)\.dll$'; then
      echo "PASS virl.exe imports system DLLs only: $(grep 'DLL Name' <<<"$objdump_out" | awk '{print $3}' | tr '\n' ' ')"
      count 0
    else
      echo "FAIL virl.exe needs a DLL that Windows does not have:"; grep 'DLL Name' <<<"$objdump_out"; count 1
    fi

    echo "== The engine's unit tests under Wine (ctest)"
    if (cd "$win" && ctest --output-on-failure --timeout 600); then count 0; else count 1; fi

    echo "== The program under Wine (tests/win/program_checks.sh)"
    bash tests/win/program_checks.sh "$win/virl.exe" "$native" | tee "$win/program_checks.log"
    line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$win/program_checks.log" | tail -n 1)
    if [ -n "$line" ]; then
      passed=$((passed + $(cut -d' ' -f1 <<<"$line")))
      failed=$((failed + $(cut -d' ' -f3 <<<"$line")))
    else
      echo "FAIL the program's checks ended without their counts"; count 1
    fi
    if make_zip; then
      count 0
      # Unpacked anywhere and started from another folder, it finds its data beside it.
      unpacked=$(mktemp -d)
      release=virl-$(version)-win64
      mkdir -p "$unpacked/elsewhere"
      unzip -q "$win/$release.zip" -d "$unpacked"
      (cd "$unpacked/elsewhere" &&
        wine "$unpacked/$release/virl.exe" --hashes "Z:$(tr '/' '\\' <<<"$root/tests/golden/frames.txt")" \
          </dev/null >/dev/null 2>&1)
      if [ -f "$unpacked/$release/readme.txt" ] && [ ! -e "$unpacked/$release/data/.music.stamp" ] &&
        diff -q <(tr -d '\r' <"$unpacked/elsewhere/stdout.txt" 2>/dev/null) tests/golden/frames.txt >/dev/null; then
        echo "PASS the zip unpacks and its virl.exe, started from another folder, draws the golden frames"; count 0
      else
        echo "FAIL the unpacked zip's virl.exe did not draw the golden frames from another folder"; count 1
      fi
      rm -rf "$unpacked"
    else
      echo "FAIL the zip could not be made"; count 1
    fi
    echo "(the Windows stage took $(($(date +%s) - start)) s)"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    ;;
  *)
    echo "usage: scripts/windows.sh [build | test | package]" >&2
    exit 2
    ;;
esac
