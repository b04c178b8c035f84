#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it as Debian
# would: lintian must report no errors and no warnings, and the manual page
# in the package must render with man's warnings on and hold its sections.
# Prints lintian's findings (informational ones too) and ends with "ok" or
# the reasons it failed.
#   scripts/package.sh [BUILD_DIR]   (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

rm -f "$build"/virl_*.deb
(cd "$build" && cpack >cpack.log 2>&1) || {
  echo "FAIL: cpack failed"
  tail -n 20 "$build/cpack.log"
  exit 1
}
deb=$(ls "$build"/virl_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || {
  echo "FAIL: cpack made no virl_*.deb"
  exit 1
}
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# --fail-on makes warnings count as well as errors; info tags are shown.
lintian --info --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings (above)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
page=$work/root/usr/share/man/man1/virl.1.gz
if [ -f "$page" ]; then
  MANWIDTH=80 LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt" ||
    fail "man cannot show the page"
  [ -s "$work/warnings.txt" ] && fail "man warns: $(head -n 5 "$work/warnings.txt")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" "$work/page.txt" || fail "the manual page has no $section section"
  done
  grep -q -- '--lossless' "$work/page.txt" || fail "the manual page does not list --lossless"
else
  fail "the package holds no usr/share/man/man1/virl.1.gz"
fi
[ -x "$work/root/usr/bin/virl" ] || fail "the package holds no usr/bin/virl"
[ "$failed" -eq 0 ] && echo "ok   lintian clean, manual page in the package"
exit "$failed"
