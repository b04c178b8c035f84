#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, then the
# installed virl started from an empty folder elsewhere (no data/ there, none
# beside the program) finds share/virl/data, plays the whole production in
# real time headless and ends by itself with status 0 and nothing on
# standard output. Also: --version answers, and the desktop entry, icon,
# manual page, copyright file and changelog are installed. Real time (about 190 s), so labelled slow like the other
# full run; the idle main loop keeps its CPU use small.
#   full_timeline_installed.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  echo "FAIL: cmake --install failed"
  tail -n 5 "$work/install.log"
  exit 1
}
installed="$work/prefix/bin/virl"
[ -x "$installed" ] || fail "no bin/virl"
[ -f "$work/prefix/share/virl/data/patterndata.bin" ] || fail "no share/virl/data"
[ -f "$work/prefix/share/applications/virl.desktop" ] || fail "no desktop entry"
[ -f "$work/prefix/share/icons/hicolor/64x64/apps/virl.png" ] || fail "no icon"
[ -f "$work/prefix/share/man/man1/virl.1.gz" ] || fail "no manual page"
for doc in copyright changelog.gz; do
  [ -f "$work/prefix/share/doc/virl/$doc" ] || fail "no share/doc/virl/$doc"
done
ls -A "$work/prefix/share/virl/data" | grep -q '^\.' && fail "build stamps installed with the data"

mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1
version=$("$installed" --version) || fail "--version exited $?"
[[ "$version" =~ ^virl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"

start=$(date +%s)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 "$installed" >"$work/stdout.txt" 2>"$work/stderr.txt" </dev/null
status=$?
seconds=$(($(date +%s) - start))
echo "the installed program ran $seconds s from $work/elsewhere, status $status"
[ "$status" -eq 0 ] || fail "status $status: $(head -c 300 "$work/stdout.txt") $(tail -n 3 "$work/stderr.txt")"
[ -s "$work/stdout.txt" ] && fail "unexpected output: $(head -c 300 "$work/stdout.txt")"
# Position 35 is 186.4 s of song time after the music starts.
[ "$seconds" -ge 186 ] || fail "ended after $seconds s, before the end of the timeline"
[ -n "$(ls -A "$work/elsewhere")" ] && fail "the program wrote into the working folder"
exit "$failed"
