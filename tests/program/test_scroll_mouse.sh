#!/usr/bin/env bash
# The result list with the mouse: a notch of the wheel scrolls three lines
# each way, and the scroll bar's thumb is dragged (a press on it does not
# page): the list follows it, the thumb stays under the pointer.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/DATA"
for i in $(seq -w 1 60); do echo "$i" >"$PG_C/DATA/F$i.TXT"; done
pg_start
th_send Enter
th_wait_for "▲"

# The result list's up arrow (the only scroll bar).
read -r bar_col arrow_row <<<"$(pg_at "▲")"
# lines: the list's twelve rows of text, one a line.
lines() {
    th_capture | python3 -c '
import sys
top, col = int(sys.argv[1]), int(sys.argv[2])
rows = sys.stdin.read().splitlines()
for row in rows[top:top + 12]:
    print(row[6:col].rstrip())
' "$arrow_row" "$bar_col"
}
# thumb_at ROW: the thumb is drawn on that screen row, and only there.
thumb_at() {
    th_capture | python3 -c '
import sys
top, col, want = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rows = sys.stdin.read().splitlines()
at = [r for r in range(top, top + 12) if rows[r][col:col + 1] == "█"]
sys.exit(0 if at == [want] else 1)
' "$arrow_row" "$bar_col" "$1"
}
# first_line_is TEXT: the list's top row reads TEXT.
first_line_is() { [ "$(lines | head -n 1)" = "$1" ]; }

page=$(lines)
[ "$(printf '%s\n' "$page" | head -n 1)" = "C:\\DATA" ] || th_fail "the list does not start with its header"
second=$(printf '%s\n' "$page" | sed -n 2p)
fourth=$(printf '%s\n' "$page" | sed -n 4p)
seventh=$(printf '%s\n' "$page" | sed -n 7p)
thumb_at $((arrow_row + 1)) || th_fail "the thumb is not at the top"

# The wheel: three lines a notch, down and up.
pg_mouse wheeldown 10 $((arrow_row + 3))
th_wait_until "a notch down scrolls three lines" first_line_is "$fourth"
pg_mouse wheeldown 10 $((arrow_row + 3))
th_wait_until "another notch three more" first_line_is "$seventh"
pg_mouse wheelup 10 $((arrow_row + 3))
pg_mouse wheelup 10 $((arrow_row + 3))
th_wait_until "two notches up scroll back" first_line_is "C:\\DATA"

# The thumb: 61 lines in 12 rows, one row of thumb in a 10-row track whose 9
# free rows stand for the top lines 0 to 49. Grabbed and dragged 4 rows
# down, it shows line 22 at the top and stays under the pointer.
pg_mouse press "$bar_col" $((arrow_row + 1))
pg_mouse drag "$bar_col" $((arrow_row + 3))
pg_mouse drag "$bar_col" $((arrow_row + 5))
pg_mouse release "$bar_col" $((arrow_row + 5))
th_wait_until "the thumb follows the pointer" thumb_at $((arrow_row + 5))
# Seven notches up from line 22: line 1 at the top.
for i in 1 2 3 4 5 6 7; do pg_mouse wheelup 10 $((arrow_row + 3)); done
th_wait_until "line 22 was at the top" first_line_is "$second"
thumb_at $((arrow_row + 1)) || th_fail "the thumb is not near the top"
# Sixteen notches down, line 49 at the top: the thumb at the end.
for i in $(seq 16); do pg_mouse wheeldown 10 $((arrow_row + 3)); done
th_wait_until "the thumb at the end" thumb_at $((arrow_row + 10))
pg_mouse press "$bar_col" $((arrow_row + 10))
pg_mouse drag "$bar_col" $((arrow_row + 1))
pg_mouse release "$bar_col" $((arrow_row + 1))
th_wait_until "dragged back to the top" first_line_is "C:\\DATA"
thumb_at $((arrow_row + 1)) || th_fail "the thumb is not back at the top"
# Nothing was selected on the way: Run is still off, the pattern as it was.
th_capture | grep -qF "Pattern:  [*.* " || th_fail "the pattern changed"

pg_quit
echo "ok"
