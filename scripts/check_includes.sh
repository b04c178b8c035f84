#!/usr/bin/env bash
# Checks the include graph of src/ between folders. The written program is
# driver, sync, gfx, 3d and scenes; base is a floor of small pieces they use
# (the random sequence, the tick source, integer parsing); everything else
# (app, seek, render, web) is an addition built around them. Fails on
#   - an include from a written folder into anything but a written folder or base,
#   - an include between written folders that is not listed below,
#   - an include from base into any other folder,
#   - an include cycle between folders that involves an addition.
# Prints every folder-to-folder dependency with its count and ends with
# "include graph: ok" or the failures.
#   scripts/check_includes.sh [SOURCE_DIR]   (default: the tree's src/)
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
written=" driver sync gfx 3d scenes "
floor=" base "

# Dependencies between written folders that the written layout implies.
declare -A allowed=(
  ["driver gfx"]="demoMain creates the Screen; the scheduler and the console draw and present"
  ["driver sync"]="the scheduler advances the song clock and start-up creates it"
  ["driver scenes"]="demoMain owns the eight scenes and the scheduler calls them"
  ["gfx 3d"]="the Screen owns the Camera, a 3D pipeline type"
  ["3d gfx"]="meshes draw into the Screen's pixels and depth cells and read Images"
  ["3d driver"]="the transform and the camera read the sine and cosine tables"
  ["scenes driver"]="scenes read the sine and cosine tables"
  ["scenes gfx"]="scenes draw into the Screen and read Images"
  ["scenes 3d"]="scenes use fixed-point math, meshes and the Camera"
  ["scenes sync"]="scenes read the song clock"
)

declare -A edges=()
failures=()
while IFS= read -r file; do
  from=$(sed -E 's#^.*/src/##; s#/.*##' <<<"$file")
  while IFS= read -r to; do
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    edges["$from $to"]=$((${edges["$from $to"]:-0} + 1))
    if [[ $written == *" $from "* ]]; then
      if [[ $floor == *" $to "* ]]; then :
      elif [[ $written == *" $to "* ]]; then
        [ -n "${allowed["$from $to"]:-}" ] || failures+=("$file: $from includes $to, a dependency the written layout does not list")
      else
        failures+=("$file: the written folder $from includes the addition $to")
      fi
    elif [[ $floor == *" $from "* ]]; then
      failures+=("$file: the floor $from includes $to")
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([A-Za-z0-9_]+)\/.*/\1/p' "$file" | sort -u)
done < <(find "$(cd "$src" && pwd)" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

for edge in $(printf '%s\n' "${!edges[@]}" | sed 's/ /->/' | sort); do
  key=${edge/->/ }
  reason=${allowed["$key"]:-}
  printf '%-18s %3d%s\n' "$edge" "${edges["$key"]}" "${reason:+  ($reason)}"
done

# A folder that reaches itself through an addition is on a cycle with it.
reaches() {  # reaches FROM TARGET: prints yes when TARGET is reachable from FROM
  local -A seen=()
  local stack=("$1") node edge
  while [ ${#stack[@]} -gt 0 ]; do
    node=${stack[-1]}
    unset 'stack[-1]'
    for edge in "${!edges[@]}"; do
      [ "${edge%% *}" = "$node" ] || continue
      local next=${edge#* }
      [ "$next" = "$2" ] && { echo yes; return; }
      [ -n "${seen[$next]:-}" ] && continue
      seen[$next]=1
      stack+=("$next")
    done
  done
}
folders=$(printf '%s\n' "${!edges[@]}" | tr ' ' '\n' | sort -u)
for folder in $folders; do
  [[ $written == *" $folder "* || $floor == *" $folder "* ]] && continue
  [ "$(reaches "$folder" "$folder")" = yes ] && failures+=("an include cycle runs through the addition $folder")
done

if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAIL %s\n' "${failures[@]}"
  echo "include graph: ${#failures[@]} failures"
  exit 1
fi
echo "include graph: ok"
