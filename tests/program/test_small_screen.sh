#!/usr/bin/env bash
# Screens smaller than the main dialog, at start and after resizes: its
# centre keeps its relative place, its title bar and left edge stay on the
# screen (the top left part shows when the screen is smaller), it can be
# moved anywhere from there with the keyboard and the mouse, nothing else
# changes, and its icon stays on the screen.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/BIN"
echo text >"$PG_C/BIN/READ.TXT"

# corner_at TOP LEFT: the main dialog's top left corner, with the system
# menu's symbol, is there, and its left edge runs down from it.
corner_at() {
    th_capture | python3 -c '
import sys
top, left = int(sys.argv[1]), int(sys.argv[2])
rows = sys.stdin.read().splitlines()
if not (0 <= top < len(rows)) or rows[top][left:left + 4] != "┌[≡]":
    sys.exit(1)
for row in rows[top + 1:]:
    if row[left:left + 1] == "└":
        break
    if row[left:left + 1] != "│":
        sys.exit(1)
' "$1" "$2"
}

# At start on 40 x 12: the top left part, with the pattern field.
PG_COLS=40 PG_ROWS=12 PG_READY="Pattern:" pg_start
th_wait_until "the title bar at the top left" corner_at 0 0
th_send Enter
th_wait_for 'C:\BIN'

# Bigger: centred, as it was on the small screen where it could not be.
th_resize 80 24
th_wait_until "centred on the larger screen" corner_at 3 4
# Moved up and right from the keyboard.
th_send M-F7 Up Up Up Right Right Right Enter
th_wait_until "moved up from the keyboard" corner_at 0 7

# Narrower and lower than the window: onto the screen from the right and
# from the top, its left edge at the screen's.
th_resize 60 20
th_wait_until "top left corner at the screen's" corner_at 0 0
# Bigger again: its centre where the move put it, relative to the screen.
th_resize 100 30
th_wait_until "the centre's relative place kept" corner_at 3 18
th_resize 80 24
th_wait_until "back where the move put it" corner_at 0 7
# Dragged by the title bar with the mouse.
pg_mouse press 20 0
pg_mouse drag 24 2
pg_mouse release 24 2
th_wait_until "dragged by the title bar" corner_at 2 11
# The keyboard can take it past the top; the next resize brings it back.
th_send M-F7 Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Enter
th_wait_gone "┌[≡]"
th_resize 90 30
th_wait_until "the title bar back after the resize" corner_at 0 17
th_capture | grep -qF 'C:\BIN' || th_fail "the result lines went"
th_capture | grep -qF '  READ.TXT' || th_fail "the result lines went"

# Minimised, then a tiny screen: the icon's title on its last row.
th_send M-F9
th_wait_gone "Pattern:"
th_resize 12 4
th_wait_until "the icon's title on the last row" sh -c \
    "tmux -L $TH_SOCKET capture-pane -t $TH_TARGET -p | tail -n 1 | grep -q Trovik"
# Restored on 30 x 10: where the 4-row screen put its title bar, 4 rows
# above the bottom, with its left edge at the screen's.
th_resize 30 10
th_wait_until "the icon drawn on the larger screen" sh -c \
    "tmux -L $TH_SOCKET capture-pane -t $TH_TARGET -p | sed -n 6p | grep -q '[^ ]'"
th_send Enter
th_wait_until "restored with its title bar and left edge on the screen" corner_at 6 0
# Nothing was lost on the way.
th_resize 80 24
th_wait_until "centred, as it was on the smaller screen" corner_at 3 4
th_send M-F7 Up Up Up Left Enter
th_wait_until "moved up from the keyboard" corner_at 0 3
th_capture | grep -qF '  READ.TXT' || th_fail "the result lines went"
th_capture | grep -qF 'Pattern:  [*.* ' || th_fail "the pattern changed"

pg_quit
echo "ok"
