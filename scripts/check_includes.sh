#!/usr/bin/env bash
# Checks the include graph of src/ between folders. The written program is
# driver, sync, gfx, 3d and scenes; base is a floor of small pieces they use
# (the random sequence, the tick source, integer parsing); everything else
# (app, seek, render, web, win, winapp) is an addition built around them. Fails on
#   - an include from a written folder into anything but a written folder or base,
#   - an include between written folders that is not listed below,
#   - an include from base into any other folder,
#   - an include cycle between folders that involves an addition,
#   - an include that crosses a platform's edge listed below: the player
#     (src/player) is what the desktop program (src/app), the browser's
#     platform layer (src/web) and others share, so it includes none of them,
#     and no platform includes another,
#   - an include from the generator (tools/, beside src/) of a program header
#     that is not one of the data contract's headers listed below, or a
#     contract header that reaches a platform library's header (SDL, libpng,
#     Emscripten): the generator shares names, sizes, counts and layouts with
#     the program and its ASE reader, nothing else.
# Prints every folder-to-folder dependency with its count and ends with
# "include graph: ok" or the failures.
#   scripts/check_includes.sh [SOURCE_DIR]   (default: the tree's src/; the
#   generator is SOURCE_DIR/../tools when that folder exists)
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
tools=$src/../tools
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

# Includes that would tie one platform to another, or the shared player to a platform.
declare -A forbidden=(
  ["web app"]="the page's program shares the player (src/player), not the desktop program"
  ["player app"]="the player is shared: the desktop program uses it, not the other way"
  ["player web"]="the player is shared: the browser's layer uses it, not the other way"
  ["app web"]="the desktop program and the browser's layer are two platforms"
  ["player win"]="the player is shared: the Windows layer uses it, not the other way"
  ["player winapp"]="the player is shared: the Windows program uses it, not the other way"
  ["app win"]="the desktop program and the Windows layer are two platforms"
  ["app winapp"]="the desktop program and the Windows program are two programs"
  ["web win"]="the browser's layer and the Windows layer are two platforms"
  ["web winapp"]="the browser's layer and the Windows program are two platforms"
  ["win winapp"]="the Windows layer serves the Windows program, not the other way"
)

# The program's headers the generator includes: the data contract.
declare -A contract=(
  ["scenes/scene_pictures.h"]="picture file names and the sizes the scenes read them at"
  ["scenes/scene_meshes.h"]="mesh file names and the counts the scenes load them with"
  ["sync/pattern_layout.h"]="the pattern data file's name and layout"
  ["driver/music.h"]="the music file's name"
  ["gfx/font.h"]="the font sheet's name and cut"
  ["3d/ase_reader.h"]="the program's ASE reader, which reads back every mesh the generator writes"
)

declare -A edges=()
failures=()
while IFS= read -r file; do
  from=$(sed -E 's#^.*/src/##; s#/.*##' <<<"$file")
  while IFS= read -r to; do
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    edges["$from $to"]=$((${edges["$from $to"]:-0} + 1))
    [ -z "${forbidden["$from $to"]:-}" ] || failures+=("$file: $from includes $to: ${forbidden["$from $to"]}")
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

# The generator: only contract headers, and those reach no platform library.
if [ -d "$tools" ]; then
  generator_uses=0
  while IFS= read -r file; do
    while IFS= read -r header; do
      [ -n "$header" ] && [ -e "$src/$header" ] || continue
      generator_uses=$((generator_uses + 1))
      [ -n "${contract[$header]:-}" ] ||
        failures+=("$file: the generator includes $header, which is not a data contract header")
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | sort -u)
  done < <(find "$(cd "$tools" && pwd)" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  for header in "${!contract[@]}"; do
    [ -e "$src/$header" ] || continue
    # Every header the contract header reaches inside src/.
    declare -A reached=(["$header"]=1)
    pending=("$header")
    while [ ${#pending[@]} -gt 0 ]; do
      current=${pending[-1]}
      unset 'pending[-1]'
      if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|png|emscripten)' "$src/$current"; then
        failures+=("$src/$current: the contract header $header reaches a platform library")
      fi
      while IFS= read -r next; do
        [ -n "$next" ] && [ -e "$src/$next" ] && [ -z "${reached[$next]:-}" ] || continue
        reached[$next]=1
        pending+=("$next")
      done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$src/$current")
    done
    unset reached
  done
  printf '%-18s %3d  (%s)\n' "tools->src" "$generator_uses" "the generator includes the data contract"
fi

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
