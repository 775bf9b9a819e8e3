#!/usr/bin/env bash
# What a user must tell apart stays apart on every kind of terminal: the
# greyed-out Run button beside Search and Quit, a greyed item of the system
# menu beside an enabled one, the result list's area beside the dialog
# around it. With 256 colours, with 8, without dim (xterm-mono) and with
# NO_COLOR, the cells differ in what shows of their colours and attributes.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"

check() {
    local what=$1
    pg_start
    local c r
    # A letter of each button that is not its mnemonic.
    read -r c r <<<"$(pg_at "earch")"; local search=$c,$r
    read -r c r <<<"$(pg_at "un   ]")"; local run=$c,$r
    read -r c r <<<"$(pg_at "uit")"; local quit=$c,$r
    # The result list starts under "Pattern:", in its column; the cell to
    # its left and the one above are the dialog's.
    read -r c r <<<"$(pg_at "Pattern:")"
    local list=$((c + 2)),$((r + 3)) left=$((c - 1)),$((r + 3))
    local l
    l=($(pg_looks "$search" "$run" "$quit" "$list" "$left"))
    pg_differ "$what: Run and Quit" "${l[1]}" "${l[2]}"
    pg_differ "$what: Run and Search" "${l[1]}" "${l[0]}"
    pg_differ "$what: the list and the dialog" "${l[3]}" "${l[4]}"
    # Restore is greyed in the system menu (the window is not minimised).
    th_send M-Space
    th_wait_for "Restore"
    read -r c r <<<"$(pg_at "estore")"; local restore=$c,$r
    read -r c r <<<"$(pg_at "ove")"; local move=$c,$r
    l=($(pg_looks "$restore" "$move"))
    pg_differ "$what: Restore and Move" "${l[0]}" "${l[1]}"
    th_send Escape
    th_wait_gone "Restore"
    pg_quit
    th_cleanup
}

TH_TERM=tmux-256color check "256 colours"
TH_TERM=xterm check "8 colours"
TH_TERM=xterm-mono check "no dim"
TH_NO_COLOR=1 TH_TERM=tmux-256color check "NO_COLOR"
echo "ok"
