#!/usr/bin/env bash
# The page's import check (scripts/check_page_imports.sh): passes on the
# page's modules, and on small trees fails on a circle (two modules, three,
# a module importing itself) and on an import of a module that is not there,
# while layered trees pass.
#   page_import_graph_check.sh PROGRAM BUILD_DIR SOURCE_DIR
set -uo pipefail
source_dir=$3
check=$source_dir/scripts/check_page_imports.sh
failed=0
if ! bash "$check" "$source_dir/src/web/site" >/dev/null; then
  echo "FAIL the page's modules break the import rules:"
  bash "$check" "$source_dir/src/web/site" | grep '^FAIL'
  failed=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# tree NAME EXPECTED MODULE:IMPORT...: a folder of modules, each importing
# what its entries name (MODULE: alone, a module importing nothing), checked.
tree() {
  local name=$1 expected=$2 site=$scratch/$1
  shift 2
  mkdir -p "$site"
  for entry in "$@"; do
    local module=${entry%%:*} imported=${entry#*:}
    touch "$site/$module.js"
    [ -n "$imported" ] && echo "import { x } from './$imported.js';" >>"$site/$module.js"
  done
  local outcome=pass
  bash "$check" "$site" >"$scratch/$name.log" 2>&1 || outcome=fail
  if [ "$outcome" = "$expected" ]; then
    echo "ok   $name: $outcome"
  else
    echo "FAIL $name: expected $expected, got $outcome"
    cat "$scratch/$name.log"
    failed=1
  fi
}
tree layers pass main:player main:keys keys:player player:program player:state program: state:
tree one-module pass main:
tree two-in-a-circle fail main:a a:b b:a
tree three-in-a-circle fail main:a a:b b:c c:a
tree imports-itself fail main:a a:a
tree imports-a-missing-module fail main:a a:gone
# A bare import and one spread over lines count as imports too.
mkdir -p "$scratch/bare"
printf "import './b.js';\n" >"$scratch/bare/a.js"
printf "import {\n  x,\n} from './a.js';\n" >"$scratch/bare/b.js"
if bash "$check" "$scratch/bare" >"$scratch/bare.log" 2>&1; then
  echo "FAIL bare-and-spread-imports: expected fail, got pass"; cat "$scratch/bare.log"; failed=1
else
  echo "ok   bare-and-spread-imports: fail"
fi
exit "$failed"
