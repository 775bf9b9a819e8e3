#!/usr/bin/env bash
# Prints a text capture of a terminal program's screen, the way a screenshot
# shows it, for documentation:
#
#   capture_screen.sh [--attrs] COLS ROWS TEXT -- PROGRAM [ARGS...]
#
# runs PROGRAM in a COLS x ROWS tmux pane, waits until its screen shows TEXT
# (and a moment more for it to settle), prints the screen (with --attrs, with
# the SGR sequences of its colours and attributes) and ends the program.
# Trailing blanks are cut. Example, the demo dialog at 80 x 24:
#
#   tests/e2e/capture_screen.sh 80 24 Ready -- build/tests/e2e/trovik_term_demo dialog
. "$(dirname "${BASH_SOURCE[0]}")/tmux_harness.sh"
th_require_tmux
attrs=0
if [ "$1" = --attrs ]; then
    attrs=1
    shift
fi
[ $# -ge 5 ] && [ "$4" = -- ] || { echo "usage: $0 [--attrs] COLS ROWS TEXT -- PROGRAM [ARGS...]" >&2; exit 2; }
cols=$1 rows=$2 text=$3
shift 4
th_start "$cols" "$rows" -- "$@"
th_wait_for "$text"
sleep 0.3
if [ $attrs = 1 ]; then th_capture_attrs; else th_capture | sed 's/[[:space:]]*$//'; fi
