#!/usr/bin/env bash
# Runs each libFuzzer harness of fuzz/ for a bounded time and prints, per
# harness, the executions, coverage (cov: code edges, ft: features) and
# corpus reached. Exits non-zero when a harness finds a crash, a leak, a
# timeout or undefined behaviour; the input is kept as crash-*/timeout-*/
# leak-* in the output folder.
#   fuzz.sh FUZZ_BUILD_DIR SECONDS_EACH DATA_DIR [OUT_DIR] [HARNESS...]
# FUZZ_BUILD_DIR holds the harnesses (cmake -S fuzz -DCMAKE_CXX_COMPILER=clang++);
# DATA_DIR is a build's generated data/, whose meshes and pattern data seed
# the checked-in corpora; OUT_DIR (default: a temporary folder) receives the
# corpora the run grows and any crash inputs.
set -uo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(realpath "$1")
seconds=$2
data=$(realpath "$3")
out=${4:-}
shift $(($# < 4 ? $# : 4))
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(ase pattern picture options webpng)
temp=""
if [ -z "$out" ]; then
  temp=$(mktemp -d)
  out=$temp
  trap 'rm -rf "$temp"' EXIT
fi
mkdir -p "$out"
out=$(realpath "$out")

# Inputs longer than these are not generated: the mesh seeds are cut to it,
# and a pattern file is 42260 bytes plus the clock's moves.
declare -A max_len=([ase]=16384 [pattern]=43000 [picture]=8192 [options]=512 [webpng]=8192)
status=0
for name in "${harnesses[@]}"; do
  corpus=$out/$name
  seeds=$out/$name-seeds
  mkdir -p "$corpus" "$seeds"
  cp fuzz/corpus/"$name"/* "$seeds"/
  case $name in
    ase) cp "$data"/cube "$data"/spid "$data"/flow "$seeds"/ ;;
    pattern) cp "$data"/patterndata.bin "$seeds"/generated ;;
  esac
  log=$out/$name.log
  # Every harness links SDL or reads files only; leaks of SDL's own at exit are not theirs.
  (cd "$out" && timeout -s KILL $((seconds + 60)) env \
    LSAN_OPTIONS=suppressions=$src/tests/e2e/lsan_suppressions.txt:print_suppressions=0 \
    "$build/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/$name-" "$corpus" "$seeds") >"$log" 2>&1
  rc=$?
  stats=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -n 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$name: rc $rc, ${execs:-?} executions in ${seconds} s; ${stats#*  }"
  if [ "$rc" -ne 0 ]; then
    status=1
    grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" | head -n 10 | sed 's/^/  /'
  fi
done
exit "$status"
