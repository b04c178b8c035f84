#!/usr/bin/env bash
# Start-up failures of the real program, run headless from a copy of the data
# folder with one thing wrong at a time: each prints exactly its one line on
# standard output and exits with status 1.
#   startup_data_errors.sh VIRL_BINARY BUILD_DIR SOURCE_DIR
set -u
binary=$(realpath "$1")
data=$(realpath "$2")/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A valid 1 x 1 BMP: a format SDL_image could decode, but not a PNG.
write_bmp() {
  printf 'BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x04\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\xff\x00' >"$1"
}

# check NAME AUDIO_DRIVER EXPECTED_REGEX SETUP...: SETUP runs inside the fresh
# copy; the program's stdout must be one line matching the regex, status 1.
check() {
  local name=$1 audio=$2 expected=$3
  shift 3
  local dir=$work/$name
  mkdir -p "$dir"
  cp -r "$data" "$dir/data"
  (cd "$dir" && "$@")
  local status
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=$audio timeout 120 "$binary" >stdout.txt 2>stderr.txt </dev/null)
  status=$?
  local lines
  lines=$(wc -l <"$dir/stdout.txt")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -Eq "$expected" "$dir/stdout.txt"; then
    echo "FAIL $name: status $status, $lines line(s) on stdout, expected /$expected/:"
    sed 's/^/  stdout: /' "$dir/stdout.txt"
    tail -n 5 "$dir/stderr.txt" | sed 's/^/  stderr: /'
    failures=$((failures + 1))
  else
    echo "ok   $name: $(cat "$dir/stdout.txt")"
  fi
  rm -rf "$dir"
}

check no_font dummy '^error loading data/font\.png$' rm data/font.png
check no_pattern_data dummy '^error loading data/patterndata\.bin$' rm data/patterndata.bin
check no_music dummy '^Mix_LoadMUS: .+$' rm data/tirrowave.ogg
check bmp_as_font dummy '^error loading data/font\.png$' write_bmp data/font.png
check small_font_sheet dummy '^error loading data/font\.png$' cp data/flarealpha16.png data/font.png
check short_pattern_data dummy '^error loading data/patterndata\.bin$' \
  bash -c 'head -c 42259 data/patterndata.bin >p && mv p data/patterndata.bin'
check empty_pattern_data dummy '^error loading data/patterndata\.bin$' truncate -s 0 data/patterndata.bin
check no_audio_device nonexistent '^Error initializing SDL_mixer: .+$' true

if [ "$failures" -ne 0 ]; then
  echo "$failures start-up case(s) failed"
  exit 1
fi
echo "all start-up failure cases print their one line and exit 1"
