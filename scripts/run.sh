#!/usr/bin/env bash
# Installs what is missing, builds the program and its data (Release), and
# starts it from the build folder, which holds data/. Arguments go to the program.
#   VIRL_BUILD_DIR   build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${VIRL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j2 --target virl virldata
cd "$build"
exec ./virl "$@"
