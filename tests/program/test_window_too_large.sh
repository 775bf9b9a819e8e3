#!/usr/bin/env bash
# A screen smaller than the main window (60 x 20 for 72 x 17): the top row
# says so and names the key that moves it; Alt+F7 shows the move's own look
# and keys, and arrows take the window past the left edge until its right
# part shows, so Quit can be clicked; a drag by the title bar does the same.
# Once the screen is large enough the hint goes. On a screen of 20 x 8 the
# system menu shows its items a part at a time and reaches every one, and a
# message box shows all of its text.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/BIN"
echo text >"$PG_C/BIN/READ.TXT"

top_row_is() { [ "$(th_capture | sed -n 1p | sed 's/^ *//; s/ *$//')" = "$1" ]; }
hint="Window larger than the screen: Alt+F7 moves it"
moving="Moving: arrows move, Enter keeps, Esc puts back"

PG_COLS=60 PG_ROWS=20 PG_READY="Pattern:" pg_start
th_wait_until "the top row says the window does not fit" top_row_is "$hint"
th_capture | grep -qF "Quit" && th_fail "Quit shows before the move"
still=$(pg_attrs_at "┌[≡]") || exit 1

# The move: its look, its keys on the top row, the hint back after it.
th_send M-F7
th_wait_until "the top row names the move's keys" top_row_is "$moving"
[ "$(pg_attrs_at "┌[≡]")" != "$still" ] || th_fail "the frame looks the same during the move"
th_send Left Left Left Left Left Left Left Left Left Left Left Left Left Enter
th_wait_for "[  Quit   ] │"
th_wait_until "the hint back after the move" top_row_is "$hint"
# The frame's right corner, in the frame's own look again.
th_capture | grep -qF "──[▼]┐" || th_fail "no right edge after the move"
th_send M-F7
th_wait_until "the top row names the move's keys again" top_row_is "$moving"
th_send Escape
th_wait_until "Esc ends the move" top_row_is "$hint"
th_wait_for "[  Quit   ] │"
read -r c r <<<"$(pg_at "Quit")"
pg_click "$c" "$r"
[ "$(th_wait_exit)" = 0 ] || th_fail "Quit did not end the program"
th_check_restored
th_cleanup

# Dragged by the title bar past the left edge: Search and the drives show.
PG_COLS=60 PG_ROWS=20 PG_READY="Pattern:" pg_start
th_wait_until "the hint" top_row_is "$hint"
read -r c r <<<"$(pg_at "Trovik")"
pg_mouse press "$c" "$r"
pg_mouse drag $((c - 20)) "$r"
pg_mouse release $((c - 20)) "$r"
th_wait_for "[ Search  ] │"
th_wait_for "[-C-]"
# A screen the window fits: the hint goes, the window is centred.
th_resize 80 24
th_wait_until "no hint on a screen the window fits" top_row_is ""
th_capture | sed -n 4p | grep -q '^    ┌\[≡\]' || th_fail "not centred on 80 x 24"
pg_quit
th_cleanup

# The smallest screen, 20 x 8: the system menu's eleven rows do not fit,
# and it shows its items six at a time, marked where more lie beyond; End
# brings About into view, and Enter opens the About box.
PG_COLS=20 PG_ROWS=8 PG_READY="Pattern:" pg_start
th_send M-Space
th_wait_for "Move"
th_capture | grep -qF "About" && th_fail "all of the menu shows on eight rows"
th_capture | grep -qF "└▼" || th_fail "no mark of the items below"
th_send End
th_wait_for "About..."
th_capture | grep -qF "┌▲" || th_fail "no mark of the items above"
th_send Enter
th_wait_for "PM Trovik"
th_send Enter
th_wait_gone "PM Trovik"
# A message box there shows all of its text. (The pattern field's right
# part is off the screen: its text, selected, is replaced by typing.)
th_send_text 'NONE.X'
th_wait_for "[NONE.X"
th_send Enter
th_wait_for "criteria!"
th_capture | grep -qF "…" && th_fail "the message was cut"
th_send Enter
th_wait_gone "criteria!"
pg_quit
echo "ok"
