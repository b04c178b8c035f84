#!/usr/bin/env bash
# Checks the import graph of the page's script modules (src/web/site): every
# module a module imports ("from './name.js'" or "import './name.js'") is one
# of the folder's, and the imports form no circle, so the page's modules
# stand in layers (a lower module never imports a higher one; it tells one
# above through a callback or the state's watchers). Prints each module with
# the modules it imports, then "page imports: ok" or the failures (the
# modules of a circle, as tsort finds them).
#   scripts/check_page_imports.sh [SITE_DIR]   (default: the tree's src/web/site)
set -uo pipefail
site=${1:-$(dirname "$0")/../src/web/site}
failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

shopt -s nullglob
for file in "$site"/*.js; do
  module=$(basename "$file" .js)
  echo "$module $module" >>"$edges"  # every module in the graph, also one that imports nothing
  imports=$(grep -oE "(from|^import) +'\./[A-Za-z0-9_-]+\.js'" "$file" | sed -E "s/.*'\.\/(.*)\.js'/\1/" | sort -u)
  echo "$module: $(echo $imports)"
  for imported in $imports; do
    if [ ! -f "$site/$imported.js" ]; then
      echo "FAIL $module imports $imported.js, which is not in the folder"
      failed=1
    fi
    if [ "$imported" = "$module" ]; then
      echo "FAIL $module imports itself"
      failed=1
    fi
    echo "$module $imported" >>"$edges"
  done
done

if ! loop=$(tsort "$edges" 2>&1 >/dev/null); then
  # tsort names each circle it breaks after a line of its own; the first one is enough.
  echo "FAIL the imports form a circle through:" $(echo "$loop" | awk '/input contains a loop/ { n++; next } n == 1 { sub(/^tsort: /, ""); print }')
  failed=1
fi
[ "$failed" -eq 0 ] && echo "page imports: ok"
exit "$failed"
