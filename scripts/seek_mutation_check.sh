#!/usr/bin/env bash
# The seek tests' mutation check, run by hand: for every item a saved point of
# the timeline copies (each label a class's visitMoving gives, the random
# state and the window's picture), the seek tests run once with that item
# left out of every save and restore, as a class that forgot it would. Prints
# a line per item and test (caught: the test failed) and the totals.
#   scripts/seek_mutation_check.sh [BUILD_DIR] [GTEST_FILTER...]
# Default filters: the dense seek test and the two older seek tests.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
filters=("$@")
[ ${#filters[@]} -gt 0 ] || filters=(TimelineSeekDense.* TimelineSeek.*)
labels=(rand SongClockState FrameSchedulerState Screen::pixels ScreenState Camera
  TitleSceneState SpiderSceneState FlowerSceneState GreetsSceneState FeedbackSceneState
  FeedbackScene::bufferA FeedbackScene::bufferB LogoOverlaySceneState LogoOverlayScene::burstTexture
  FlareSceneState CreditsSceneState
  MeshState Mesh::vertices Mesh::faces Mesh::texCoords Mesh::texFaces Mesh::projX Mesh::projY Mesh::projZ
  ParticleMesh::colours ParticleMesh::alive ParticleMesh::velocities shown)
# Every label must be one the code visits.
for label in "${labels[@]}"; do
  [ "$label" = rand ] || [ "$label" = shown ] || grep -rqF "\"$label\"" src || {
    echo "unknown label $label"
    exit 2
  }
done
workdir=$build/testwork
for filter in "${filters[@]}"; do
  caught=0
  for label in "${labels[@]}"; do
    if (cd "$workdir" && SDL_VIDEODRIVER=dummy VIRL_SEEK_LEAVE_OUT="$label" \
      ../tests/virl_tests --gtest_filter="$filter" >/dev/null 2>&1); then
      echo "$filter  missed  $label"
    else
      echo "$filter  caught  $label"
      caught=$((caught + 1))
    fi
  done
  echo "$filter: caught $caught of ${#labels[@]}"
done
