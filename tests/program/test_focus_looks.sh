#!/usr/bin/env bash
# The focus can be seen wherever it goes, on every kind of terminal: Shift+Tab
# at start focuses the empty result list, which shows a mark on its first row
# and the cursor there; in the drive list the focused selected drive looks
# unlike the other selected one. A letter typed in the result list reaches
# the file lines (which begin with two blanks) as well as the headers.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/BIN"
echo text >"$PG_C/BIN/ZED.TXT"
cp "$PG_MARKER_PROGRAM" "$PG_C/BIN/PROG.EXE"

cursor_at() { [ "$(th_tmux display -p -t "$TH_TARGET" '#{cursor_flag} #{cursor_x} #{cursor_y}')" = "1 $1 $2" ]; }

check() {
    local what=$1 c r
    pg_start
    # The result list's first two rows, under "Pattern:" in its column.
    read -r c r <<<"$(pg_at "Pattern:")"
    local first=$((c + 2)),$((r + 1)) second=$((c + 2)),$((r + 2))
    local before
    before=($(pg_looks "$first" "$second"))
    [ "${before[0]}" = "${before[1]}" ] || th_fail "$what: a mark on the list before it has the focus"
    th_send BTab
    th_wait_until "$what: the cursor on the empty list's first row" cursor_at "$c" "$((r + 1))"
    local l
    l=($(pg_looks "$first" "$second"))
    pg_differ "$what: the focused empty list's first row and its second" "${l[0]}" "${l[1]}"
    # On to the drives: C: has the focus, both are selected.
    th_send BTab
    read -r c r <<<"$(pg_at "[-C-]")"
    th_wait_until "$what: the cursor on C:" cursor_at "$c" "$r"
    local cl dl
    cl=$(pg_looks "$((c + 2)),$r")
    read -r c r <<<"$(pg_at "[-D-]")"
    dl=$(pg_looks "$((c + 2)),$r")
    pg_differ "$what: the focused selected drive and the other selected one" "$cl" "$dl"
    # Down: the focus moves to D:, the looks change places.
    th_send Down
    th_wait_until "$what: the cursor on D:" cursor_at "$c" "$r"
    [ "$(pg_looks "$((c + 2)),$r")" = "$cl" ] || th_fail "$what: D: does not look focused"
    pg_quit
    th_cleanup
}

TH_TERM=tmux-256color check "256 colours"
TH_TERM=xterm check "8 colours"
TH_TERM=xterm-mono check "no dim"
TH_TERM=vt100 check "vt100"
TH_NO_COLOR=1 TH_TERM=tmux-256color check "NO_COLOR"

# Letters in the result list: p reaches the program's line (Run becomes
# enabled), z the text file's line after it (Run greyed again), c the header.
pg_start
pg_replace_pattern '*.*'
th_send Enter
th_wait_for "  ZED.TXT"
disabled=$(pg_attrs_at "Run   ]") || exit 1
th_send BTab
th_send p
th_wait_until "p selects the program's line" pg_look_changed "Run   ]" "$disabled"
th_send z
th_wait_until "z selects the text file's line" pg_look_is "Run   ]" "$disabled"
th_send p
th_wait_until "p again, round the list" pg_look_changed "Run   ]" "$disabled"
th_send c
th_wait_until "c selects a header" pg_look_is "Run   ]" "$disabled"
pg_quit
echo "ok"
