#!/bin/sh
# Rewrites the golden screen snapshots in tests/golden from what the tests
# see now. Look at the change with git diff before committing it.
#   tests/update_golden.sh [build directory, default build]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# The test programs that hold golden tests (named *Golden*).
programs="pmwin/controls/controls_window_tests pmwin/menus/menus_window_tests"
for p in $programs; do
    cmake --build "$build" --target "$(basename "$p")"
done
for p in $programs; do
    TROVIK_UPDATE_GOLDEN=1 "$build/tests/$p" --gtest_filter='*Golden*'
done
git -C "$root" diff --stat -- tests/golden
