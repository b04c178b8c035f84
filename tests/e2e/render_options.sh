#!/usr/bin/env bash
# The command line of the real program: --help lists every option; each kind
# of wrong option or value prints exactly one usage line on standard error,
# nothing on standard output, and exits 2; video containers without ffmpeg
# exit 1 with one line; --hashes keeps its own errors off standard output;
# a screenshot at scale 3 is the scale-1 screenshot in
# exact 3x3 blocks, and a screenshot past the last frame is refused.
#   render_options.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
build=$(realpath "$2")
source=$(realpath "$3")
# Sanitizer build: SDL's own leftovers are not the program's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source/tests/e2e/lsan_suppressions.txt:print_suppressions=0
source "$(dirname "$0")/lib/render_scratch.sh"

"$binary" --help >help.txt 2>help.err
status=$?
[ "$status" -eq 0 ] || fail "--help exited $status"
[ -s help.err ] && fail "--help wrote to standard error"
for option in --help --scale --fullscreen --render --lossless --screenshot --hashes Alt+Enter; do
  grep -q -- "$option" help.txt || fail "--help does not mention $option"
done
awk 'length > 80 { print "FAIL: --help line " NR " is " length " columns: " $0; bad = 1 } END { exit bad }' help.txt ||
  failed=1

# Each refused command line: status 2, one line starting with "virl:" and
# holding the usage, nothing on standard output.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$binary" $args >out.txt 2>err.txt </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  [ -s out.txt ] && fail "'$args' wrote to standard output"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$args' wrote $(wc -l <err.txt) lines to standard error"
  grep -q '^virl: .*usage: virl ' err.txt || fail "'$args' printed no usage line: $(cat err.txt)"
done <<'LIST'
--scale 0
--scale 9
--scale two
--scale
--fullscreen --render out.y4m
--render out.avi
--screenshot 1000
--screenshot 1000 out.jpg
--nonsense
--scale 2 --scale 3
--lossless --render out.mp4
--screenshot 999999 late.png
LIST
[ -e late.png ] && fail "a refused screenshot wrote a file"

# Video containers need ffmpeg: without it on the PATH, one line and status 1.
for container in mp4 mkv webm; do
  PATH=/nonexistent "$binary" --render "out.$container" >out.txt 2>err.txt </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "--render out.$container without ffmpeg exited $status"
  [ "$(wc -l <err.txt)" -eq 1 ] && grep -q ffmpeg err.txt || fail "--render out.$container: $(cat err.txt)"
  [ -e "out.$container" ] && fail "--render out.$container wrote a file without ffmpeg"
done

# --hashes: faults of the list itself go to standard error (status 1, nothing
# on standard output, where the results go); a data file that fails to load
# keeps the program's own "error loading" line on standard output.
printf '0 - start\n' >good.txt
printf '0 - start\nnot an entry\n' >badline.txt
printf '# late\n99999999 - past the end\n' >late.txt
while IFS='|' read -r list expected; do
  "$binary" --hashes "$list" >out.txt 2>err.txt </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "--hashes $list exited $status, expected 1"
  [ -s out.txt ] && fail "--hashes $list wrote to standard output: $(cat out.txt)"
  [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^virl: .*$expected" err.txt ||
    fail "--hashes $list: expected one line with '$expected': $(cat err.txt)"
done <<'LIST'
missing.txt|cannot read the hash list missing.txt
badline.txt|badline.txt:2:
late.txt|not before the end of the show
LIST
mkdir -p broken && cp -r data broken/data && rm broken/data/spid
(cd broken && "$binary" --hashes ../good.txt >../out.txt 2>../err.txt </dev/null)
status=$?
[ "$status" -eq 1 ] || fail "--hashes without data/spid exited $status, expected 1"
[ "$(cat out.txt)" = "error loading data/spid" ] || fail "--hashes without data/spid printed '$(cat out.txt)'"

# The credits at 70 s: many colours, sharp edges. Scale 3 must be the scale-1
# picture with every pixel repeated 3x3, nothing blended.
"$binary" --screenshot 70000 one.png || fail "--screenshot at scale 1 exited $?"
"$binary" --scale 3 --screenshot 70000 three.png || fail "--screenshot at scale 3 exited $?"
if [ -s one.png ] && [ -s three.png ]; then
  [ "$(identify -format '%wx%h' three.png)" = 960x720 ] || fail "scale 3 picture is $(identify -format '%wx%h' three.png)"
  convert one.png -sample 300% blocks.png
  differing=$(compare -metric AE three.png blocks.png null: 2>&1)
  [ "$differing" = 0 ] || fail "scale 3 picture differs from 3x3 blocks in $differing pixels"
  colours=$(identify -format '%k' one.png)
  [ "$colours" -gt 100 ] || fail "the credits picture has only $colours colours"
fi
[ "$failed" -eq 0 ] && echo "ok   help, usage errors, missing ffmpeg, --hashes errors, screenshots at scale 1 and 3"
exit "$failed"
