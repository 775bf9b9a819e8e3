#!/bin/sh
# Rewrites the golden screen snapshots of tests/menus from what the tests see
# now. Review the change with git diff before committing it.
#   tests/menus/update_golden.sh [build directory, default build]
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmake --build "$root/$build" --target menus_window_tests
TROVIK_UPDATE_GOLDEN=1 "$root/$build/tests/menus/menus_window_tests" --gtest_filter='*Golden*'
git -C "$root" diff --stat -- tests/menus/golden
