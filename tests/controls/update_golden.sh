#!/bin/sh
# Rewrites the golden screen snapshots of the control tests from the current
# build. Look at the diff before committing it.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target controls_window_tests
TROVIK_UPDATE_GOLDEN=1 "$build/tests/controls/controls_window_tests" --gtest_filter='*Golden*'
git -C "$root" diff --stat -- tests/controls/golden
