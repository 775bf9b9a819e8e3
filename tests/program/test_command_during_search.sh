#!/usr/bin/env bash
# A command typed during a long search stops the search and then acts at
# once, after the plain typing that came before it: Alt+Space opens the
# system menu over the lines found so far, the top row saying the search
# was stopped, and the text typed before it is in the pattern field; Alt+Q,
# Alt+F4 and a click on Quit end the program in the middle of a search.
. "$(dirname "$0")/long_work_harness.sh"
pg_setup "$@"
lw_make_tree

# search_held: starts the search for HIT.TXT (a pattern that never fills
# the list) and holds the program in the middle of it, once it has found
# more lines than the system menu covers: what is sent until lw_go is read
# while the search runs.
search_held() {
    th_send_text 'HIT.TXT'
    th_wait_for "[HIT.TXT "
    th_send Enter
    th_wait_until "the progress shown" lw_progress_shown
    th_wait_until "lines past the menu's reach" lw_count_above 13
    lw_hold
}

lw_start "${LW_DRIVES[@]}"
search_held
# Typing, then the command: both act once the search has stopped, in order;
# the top row keeps the final word of the stop through them.
th_send_text 'ab'
th_send M-Space
lw_go
th_wait_for "Restore"
menu_over_stopped_search() {
    local screen
    screen=$(th_capture)
    [[ "$(sed -n 1p <<<"$screen")" =~ ^\ [0-9]+\ lines?\ \ stopped\ at\ [C-U]:\\ ]] &&
        grep -qF "  HIT.TXT" <<<"$screen" && grep -qF "Close" <<<"$screen"
}
th_wait_until "the menu open over the stopped search" menu_over_stopped_search
th_send Escape
th_wait_gone "Restore"
th_wait_for "[HIT.TXTab "
th_wait_until "the final word gone at the next key" lw_blank_top
# Alt+Space again, and the menu's Close ends the program.
th_send M-Space
th_wait_for "Restore"
th_send c
status=$(th_wait_exit)
[ "$status" = 0 ] || th_fail "exit status $status after Close, want 0"
th_check_restored
th_cleanup

# Alt+Q and Alt+F4 during the search.
for key in M-q M-F4; do
    lw_start "${LW_DRIVES[@]}"
    search_held
    th_send "$key"
    lw_go
    status=$(th_wait_exit)
    [ "$status" = 0 ] || th_fail "exit status $status after $key, want 0"
    th_check_restored
    th_cleanup
done

# A click on Quit during the search.
lw_start "${LW_DRIVES[@]}"
quit_at=$(pg_at "Quit") || exit 1
search_held
# shellcheck disable=SC2086
pg_click $quit_at
lw_go
status=$(th_wait_exit)
[ "$status" = 0 ] || th_fail "exit status $status after a click on Quit, want 0"
th_check_restored
echo "ok"
