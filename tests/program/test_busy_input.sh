#!/usr/bin/env bash
# Input made during a search is kept for after it, clicks as well as keys:
# a click on a drive entry made while the walk runs takes effect once the
# search is over, even though a message box came between; the box waits
# for its own answer.
. "$(dirname "$0")/long_work_harness.sh"
pg_setup "$@"
lw_make_tree
lw_start "${LW_DRIVES[@]}"

selected=$(pg_attrs_at "[-D-]") || exit 1
# D's letter, 1-based as mouse reports count.
read -r col row <<<"$(pg_at "[-D-]")"
col=$((col + 2)) row=$((row + 1))
th_send_text 'NOSUCH.XYZ'
th_wait_for "[NOSUCH.XYZ "
th_send Enter
th_wait_until "the progress shown" lw_progress_shown
# A click on D: while the walk runs (SGR mouse report, press and release).
lw_hold
th_send_hex $(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$col" "$row" "$col" "$row" | od -An -tx1)
lw_go
# The whole walk: slow under the sanitizers on a loaded machine.
th_wait_for "No files found matching criteria!" 50
[ "$(pg_attrs_at "[-D-]")" = "$selected" ] || th_fail "the click acted before the search was over"
th_send Enter
th_wait_gone "No files found matching criteria!"
# D's entry no longer looks like the selected E beside it.
deselected() { [ "$(pg_attrs_at "[-D-]")" != "$(pg_attrs_at "[-E-]")" ]; }
th_wait_until "the click made during the search took effect" deselected

pg_quit
echo "ok"
