#!/usr/bin/env bash
# The Windows program under Wine (run by scripts/windows.sh test, which sets
# up WINEPREFIX): offline output against the desktop build's, the
# stdout.txt/stderr.txt rule, and the program in a window on Xvfb with its
# sound on a private PulseAudio server's null sink. Prints PASS/FAIL lines
# and ends with "N passed, N failed".
#   tests/win/program_checks.sh VIRL_EXE DESKTOP_BUILD_DIR
# DESKTOP_BUILD_DIR holds the desktop program (virl), its data/ and
# tests/xclose. VIRL_WIN_KEEP=1 keeps the work folder. The figures of frame pacing and sound against picture are
# printed with wide bounds (the machine may be loaded); the goals are in
# docs/windows.md.
set -uo pipefail
exe=$(realpath "$1")
native=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
passed=0
failed=0
xvfb=""
pulse=""
desktop=""
program=""
recorder=""
cleanup() {
  exec 2>/dev/null
  [ -n "$program" ] && kill "$program"
  [ -n "$recorder" ] && kill "$recorder"
  [ -n "$desktop" ] && kill "$desktop"
  wineserver -k
  [ -n "$pulse" ] && kill "$pulse"
  [ -n "$xvfb" ] && kill "$xvfb"
  wait
  [ -n "${VIRL_WIN_KEEP:-}" ] && echo "(kept $work)" || rm -rf "$work"
}
trap cleanup EXIT
pass() { echo "PASS $*"; passed=$((passed + 1)); }
failure() { echo "FAIL $*"; failed=$((failed + 1)); }
check() {  # check STATUS MESSAGE
  if [ "$1" -eq 0 ]; then pass "$2"; else failure "$2"; fi
}

# A Windows path for a host path (Wine shows the host's files on Z:).
winpath() { echo "Z:$1" | tr '/' '\\'; }
# wrun FOLDER ARGS...: the program started in FOLDER; its status.
wrun() {
  local folder=$1
  shift
  (cd "$folder" && wine "$exe" "$@" </dev/null >/dev/null 2>&1)
}

mkdir -p "$work/play"
cp -r "$native/data" "$work/play/data"

echo "== Offline: frames and pictures against the desktop build's"
golden=$root/tests/golden/frames.txt
rm -f "$work/play/stdout.txt"
if wrun "$work/play" --hashes "$(winpath "$golden")" && diff <(tr -d '\r' <"$work/play/stdout.txt") "$golden" >"$work/diff"; then
  pass "the golden frames hash as recorded ($(grep -c '^[0-9]' "$golden") frames)"
else
  failure "the golden frames differ:"; head -n 20 "$work/diff"
fi
# Every frame of the show, from the first to the last.
(cd "$work/play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$native/virl" --screenshot 86000000 x.png 2>&1) |
  sed -nE 's/.*below ([0-9]+) ms.*/\1/p' >"$work/end_ms"
end_ms=$(cat "$work/end_ms")
awk -v end="$end_ms" 'BEGIN { for (ms = 0; ms < end; ms += 33) printf "%d 0000000000000000 frame\n", ms }' >"$work/every.txt"
(cd "$work/play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$native/virl" --hashes "$work/every.txt" >"$work/every_linux.txt")
rm -f "$work/play/stdout.txt"
if [ "$(grep -c . "$work/every.txt")" -gt 5000 ] && wrun "$work/play" --hashes "$(winpath "$work/every.txt")" &&
  diff -q <(tr -d '\r' <"$work/play/stdout.txt") "$work/every_linux.txt" >/dev/null; then
  pass "every frame of the show ($(grep -c . "$work/every.txt")) hashes as in the desktop build"
else
  failure "frames of the show differ from the desktop build's"
fi
# rgb TILE.png: the picture's pixels as raw RGB bytes.
rgb() { convert "$1" -depth 8 rgb:-; }
for shot in "22011 2" "108009 1" "172002 3"; do
  read -r ms scale <<<"$shot"
  rm -f "$work/play/win.png" "$work/linux.png"
  (cd "$work/play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$native/virl" --scale "$scale" --screenshot "$ms" "$work/linux.png")
  wrun "$work/play" --scale "$scale" --screenshot "$ms" win.png
  if [ -s "$work/play/win.png" ] && cmp -s <(rgb "$work/play/win.png") <(rgb "$work/linux.png") &&
    [ "$(identify -format %wx%h "$work/play/win.png")" = "$(identify -format %wx%h "$work/linux.png")" ]; then
    pass "--scale $scale --screenshot $ms: the desktop build's picture, pixel for pixel"
  else
    failure "--scale $scale --screenshot $ms differs from the desktop build's picture"
  fi
done

echo "== stdout.txt and stderr.txt in the working folder, each removed when empty"
mkdir -p "$work/broken" "$work/elsewhere" "$work/beside" "$work/työ"
cp -r "$native/data" "$work/työ/data"
cp "$golden" "$work/työ/lista-ä.txt"
cp -r "$native/data" "$work/broken/data"
rm "$work/broken/data/title.png"
cp -r "$native/data" "$work/beside/data"
cp "$exe" "$work/beside/virl.exe"
# folder | arguments | status | stdout.txt holds (- none) | stderr.txt holds (- none) | what
rules=(
  "play|--hashes $(winpath "$golden")|0|16da14052602e325|-|--hashes: the hashes in stdout.txt, no stderr.txt"
  "play|--version|0|virl 1.0.0|-|--version: stdout.txt"
  "broken|--hashes $(winpath "$golden")|1|error loading data/title.png|-|a missing picture: status 1, its line in stdout.txt"
  "play|--bogus|2|-|virl: unknown option --bogus|an unknown option: status 2, the reason in stderr.txt"
  "play|--scale 9|2|-|virl: --scale|a wrong value: status 2"
  "play|--render out.mkv|1|-|ffmpeg is not installed|--render to .mkv without ffmpeg: status 1, the reason in stderr.txt"
  "työ|--hashes lista-ä.txt|0|16da14052602e325|-|a folder and a list named in UTF-8"
  "elsewhere|--hashes $(winpath "$golden")|0|16da14052602e325|-|started from a folder without data/: data beside virl.exe, the files where it started"
)
for rule in "${rules[@]}"; do
  IFS='|' read -r folder args want_status want_out want_err what <<<"$rule"
  dir=$work/$folder
  program_exe=$exe
  [ "$folder" = elsewhere ] && program_exe=$work/beside/virl.exe
  rm -f "$dir/stdout.txt" "$dir/stderr.txt" "$work/beside/stdout.txt" "$work/beside/stderr.txt"
  # shellcheck disable=SC2086
  (cd "$dir" && wine "$program_exe" $args </dev/null >/dev/null 2>&1)
  status=$?
  ok=0
  [ "$status" -eq "$want_status" ] || ok=1
  if [ "$want_out" = - ]; then [ ! -e "$dir/stdout.txt" ] || ok=1
  else grep -qF -- "$want_out" "$dir/stdout.txt" 2>/dev/null || ok=1; fi
  if [ "$want_err" = - ]; then [ ! -e "$dir/stderr.txt" ] || ok=1
  else grep -qF -- "$want_err" "$dir/stderr.txt" 2>/dev/null || ok=1; fi
  [ -e "$work/beside/stdout.txt" ] || [ -e "$work/beside/stderr.txt" ] && ok=1
  if [ "$ok" -eq 0 ]; then pass "$what"
  else failure "$what (status $status; stdout.txt: $(head -c 200 "$dir/stdout.txt" 2>/dev/null | tr '\r\n' '  '); stderr.txt: $(head -c 200 "$dir/stderr.txt" 2>/dev/null | tr '\r\n' '  '))"; fi
done


rm -f "$work/työ/kuva-ä.png"
wrun "$work/työ" --screenshot 22011 kuva-ä.png
[ -s "$work/työ/kuva-ä.png" ] && pass "--screenshot to a file named in UTF-8 (kuva-ä.png)" ||
  failure "--screenshot did not write kuva-ä.png"

echo "== --render -: the video on standard output, in binary"
rm -f "$work/play/stderr.txt"
win_sum=$(cd "$work/play" && wine "$exe" --render - </dev/null 2>/dev/null | md5sum | cut -d' ' -f1)
linux_sum=$(cd "$work/play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$native/virl" --render - 2>/dev/null </dev/null | md5sum | cut -d' ' -f1)
if [ "$win_sum" = "$linux_sum" ] && total=$(grep -c . "$work/every.txt") && grep -q "$total/$total frames" "$work/play/stderr.txt" 2>/dev/null; then
  pass "--render -: the desktop build's YUV4MPEG2 stream byte for byte, its progress in stderr.txt"
else
  failure "--render - gave another stream ($win_sum, the desktop's $linux_sum) or no progress"
fi

source "$here/window_checks.sh"

echo "$passed passed, $failed failed"
