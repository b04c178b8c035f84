# Sourced by the offline-render end-to-end scripts (not a test of its own):
# a scratch folder, removed on exit, holding a copy of the build's data/ and
# made the working folder, SDL's dummy drivers, and fail MESSAGE, which
# prints the failure and sets failed=1 (the script exits with it at its end).
# The caller sets $build to the build folder first.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
