#!/usr/bin/env bash
# The include-graph check: passes on the source tree, and fails on small
# trees that break each rule (a written folder including an addition, an
# unlisted dependency between written folders, the floor including another
# folder, a cycle through an addition, the generator including a program
# header outside the data contract or a contract header reaching SDL) while a
# tree that keeps them passes.
#   include_graph_check.sh PROGRAM BUILD_DIR SOURCE_DIR
set -uo pipefail
source_dir=$3
check=$source_dir/scripts/check_includes.sh
failed=0
if ! bash "$check" "$source_dir/src" >/dev/null; then
  echo "FAIL the source tree breaks the include rules:"
  bash "$check" "$source_dir/src" | grep '^FAIL'
  failed=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# tree NAME EXPECTED FILE:INCLUDE...: a tree of one-line files, checked. A
# FILE under tools/ is the generator's, beside src/; an INCLUDE in <> is a
# system header.
tree() {
  local name=$1 expected=$2 root=$scratch/$1/src
  shift 2
  for entry in "$@"; do
    local file=${entry%%:*} header=${entry#*:} at=$root
    [[ $file == tools/* ]] && at=$scratch/$name
    mkdir -p "$at/$(dirname "$file")"
    if [[ $header == \<* ]]; then echo "#include $header" >>"$at/$file"; else echo "#include \"$header\"" >>"$at/$file"; fi
  done
  local outcome=pass
  bash "$check" "$root" >"$scratch/$name.log" 2>&1 || outcome=fail
  if [ "$outcome" = "$expected" ]; then
    echo "ok   $name: $outcome"
  else
    echo "FAIL $name: expected $expected, got $outcome"
    cat "$scratch/$name.log"
    failed=1
  fi
}
tree keeps-the-rules pass scenes/a.cpp:driver/tables.h driver/b.cpp:scenes/a.h seek/c.cpp:driver/b.h \
  app/d.cpp:seek/c.h scenes/e.cpp:base/random.h
tree written-includes-addition fail driver/a.cpp:seek/b.h seek/b.cpp:gfx/c.h
tree unlisted-written-dependency fail sync/a.cpp:scenes/b.h
tree floor-includes-a-folder fail base/a.cpp:driver/b.h
tree cycle-through-additions fail app/a.cpp:seek/b.h seek/b.cpp:render/c.h render/c.cpp:app/a.h
tree platforms-share-the-player pass web/a.cpp:player/b.h app/c.cpp:player/b.h player/b.cpp:driver/d.h
tree browser-includes-the-desktop fail web/a.cpp:app/b.h
tree player-includes-a-platform fail player/a.cpp:app/b.h
tree generator-includes-the-contract pass tools/meshes/a.cpp:scenes/scene_meshes.h scenes/scene_meshes.h:base/x.h \
  tools/meshes/a.cpp:meshes/a.h base/x.h:'<cstdint>'
tree generator-includes-the-engine fail tools/meshes/a.cpp:scenes/spider_scene.h scenes/spider_scene.h:3d/mesh.h
tree contract-reaches-sdl fail tools/music/a.cpp:driver/music.h driver/music.h:'<SDL.h>'
exit "$failed"
