#!/usr/bin/env bash
# Moving the main dialog from the keyboard over a selected program line: the
# move owns the keyboard. Arrows move the window, Enter ends the move (and
# starts nothing), Esc puts the window back, a mouse click ends it too; the
# list's selection never changes meanwhile.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/BIN"
cp "$PG_MARKER_PROGRAM" "$PG_C/BIN/PROG.EXE"
pg_start

pg_replace_pattern '*.EXE'
th_send Enter
th_wait_for "PROG.EXE"
disabled=$(pg_attrs_at "Run   ]") || exit 1
# Into the result list, onto the program's line.
th_send BTab
th_send Home
th_send Down
th_wait_until "Run is enabled on the program's line" pg_look_changed "Run   ]" "$disabled"

# box_at "TOP LEFT": the main dialog's top left corner is there.
box_at() {
    local box t b l r
    box=$(pg_frame_box " Trovik ") || return 1
    read -r t b l r <<<"$box"
    [ "$t $l" = "$1" ]
}
box=$(pg_frame_box " Trovik ") || exit 1
read -r top bottom left right <<<"$box"

# Alt+F7, then Right and Down move the window; Down does not reach the list.
th_send M-F7
th_send Right
th_wait_until "the window moved right" box_at "$top $((left + 1))"
th_send Down
th_wait_until "the window moved down" box_at "$((top + 1)) $((left + 1))"
# Enter ends the move: the program does not start, the window stays.
th_send Enter
# Up is the list's again: onto the header line, so Run goes off.
th_send Up
th_wait_until "Up reaches the list after the move" pg_look_is "Run   ]" "$disabled"
[ -e "$PG_MARKER" ] && th_fail "Enter during the move started the program"
box_at "$((top + 1)) $((left + 1))" || th_fail "the window did not stay where the move ended"
th_send Down
th_wait_until "Run is enabled again" pg_look_changed "Run   ]" "$disabled"

# Move from the system menu; Esc puts the window back where it was.
th_send M-Space
th_wait_for "Move"
th_send m
th_wait_gone "Alt+F7"
th_send Left Left Up
th_wait_until "the window moved by the menu's Move" box_at "$top $((left - 1))"
th_send Escape
th_wait_until "Esc put the window back" box_at "$((top + 1)) $((left + 1))"
th_send Up
th_wait_until "Up reaches the list after Esc" pg_look_is "Run   ]" "$disabled"
th_send Down
th_wait_until "Run is enabled again" pg_look_changed "Run   ]" "$disabled"

# A mouse click ends the move where it is; the clicked cell gets nothing.
th_send M-F7
th_send Right
th_wait_until "the window moved right" box_at "$((top + 1)) $((left + 2))"
pg_click $((left + 6)) $((top + 4))
th_send Up
th_wait_until "Up reaches the list after the click" pg_look_is "Run   ]" "$disabled"
box_at "$((top + 1)) $((left + 2))" || th_fail "the click did not end the move where it was"
[ -e "$PG_MARKER" ] && th_fail "a key during a move started the program"

pg_quit
echo "ok"
