#!/usr/bin/env bash
# Resizes at any moment redraw the whole screen at the new size, down to
# 1 x 1 and back, without the program failing.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
# LINES and COLUMNS in the environment do not override the terminal's size.
th_start 80 24 -- env LINES=10 COLUMNS=30 "$demo" echo
th_wait_for "size 80x24"

# frame_ok COLS ROWS: the box runs along the edges of a COLS x ROWS screen.
frame_ok() {
    local cols=$1 rows=$2 screen first last
    screen=$(th_capture)
    first=$(printf '%s\n' "$screen" | sed -n 1p)
    last=$(printf '%s\n' "$screen" | sed -n "${rows}p")
    [ "${first:0:1}" = "┌" ] || th_fail "${cols}x${rows}: top left corner missing"
    [ "${first:$((cols - 1)):1}" = "┐" ] || th_fail "${cols}x${rows}: top right corner not at $cols"
    [ "${last:0:1}" = "└" ] || th_fail "${cols}x${rows}: bottom left corner not on row $rows"
    [ "${last:$((cols - 1)):1}" = "┘" ] || th_fail "${cols}x${rows}: bottom right corner misplaced"
    [ "$(printf '%s\n' "$screen" | grep -c '[┌┐└┘]')" = 2 ] || th_fail "${cols}x${rows}: stale corners"
}

frame_ok 80 24
th_resize 40 12
th_wait_for "size 40x12"
frame_ok 40 12
th_resize 80 24
th_wait_for "size 80x24"
frame_ok 80 24
# Tiny sizes, one after the other, then back.
for size in "1 1" "2 1" "1 3" "3 2" "10 4"; do
    # shellcheck disable=SC2086
    th_resize $size
    sleep 0.1
done
th_resize 80 24
th_wait_for "size 80x24"
frame_ok 80 24
th_wait_for "resize"
th_send C-q
status=$(th_wait_exit)
[ "$status" = 0 ] || th_fail "exit status $status after resizing"
th_check_restored
echo "ok"
