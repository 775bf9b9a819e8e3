#!/usr/bin/env bash
# A long search (twenty drives on one large tree) shows its progress on the
# top row, the count growing and the directory being read, and each of Esc,
# Ctrl+C and Ctrl+Break stops it: the busy sign goes, the lines found stay,
# no message comes, and the later drives are never read; the top row keeps
# the final word (the count, "stopped" and the last directory read) until
# the next key. Stopped with nothing found, the search says so, and the Esc
# does not close that box; while it waits, the top row holds nothing of the
# work.
. "$(dirname "$0")/long_work_harness.sh"
pg_setup "$@"
lw_make_tree
lw_start "${LW_DRIVES[@]}"

# The pattern field has the focus, its text selected: typing replaces it.
th_send_text 'HIT.TXT'
th_wait_for "[HIT.TXT "

# name KEY...: the key as tmux sends it (Ctrl+Break: the NUL byte a line
# break gives).
for stop in Escape C-c NUL; do
    th_send Enter
    th_wait_until "the progress shown ($stop)" lw_progress_shown
    first=$(lw_count)
    th_wait_until "the count growing ($stop)" lw_count_above "$first"
    lw_hold
    if [ "$stop" = NUL ]; then th_send_hex 00; else th_send "$stop"; fi
    lw_go
    th_wait_until "the search stopped by $stop" lw_idle
    th_wait_until "the final word of the stop ($stop)" lw_final_stopped
    words=$(lw_top)
    shown=$(grep -oE '^ [0-9]+' <<<"$words" | tr -d ' ')
    [ "$shown" -gt "$first" ] || th_fail "the final count $shown is not above $first ($stop)"
    screen=$(th_capture)
    grep -qF "  HIT.TXT" <<<"$screen" || th_fail "the lines found went ($stop)"
    grep -qF "No files found" <<<"$screen" && th_fail "a message after the stop ($stop)"
    # The end of the list: the last drive was never read.
    th_send BTab End
    th_wait_until "the end of the list ($stop)" lw_at_list_end
    th_capture | grep -qE "│ [C-U]:\\\\D[0-9]" || th_fail "no header at the end of the list ($stop)"
    th_capture | grep -qF "V:\\" && th_fail "the search went on to the last drive ($stop)"
    # Back to the pattern field for the next round.
    th_send Tab
done

# Nothing found: the stop is followed by the message, which the Esc does
# not close; it stays through a resize until answered.
th_send_text 'NOSUCH.XYZ'
th_wait_for "[NOSUCH.XYZ "
th_send Enter
th_wait_until "the progress shown (no match)" lw_progress_shown
lw_hold
th_send Escape
lw_go
th_wait_for "No files found matching criteria!"
th_wait_until "nothing of the work on the top row while the box waits" lw_blank_top
th_resize 70 24
box_after_resize() {
    local screen
    screen=$(th_capture)
    [ "$(sed -n 1p <<<"$screen" | wc -L)" -le 70 ] &&
        grep -qF "No files found matching criteria!" <<<"$screen"
}
th_wait_until "the message still shown after a resize" box_after_resize
th_send Enter
th_wait_gone "No files found matching criteria!"
# The screen is narrower than the window now: once the busy sign and the
# progress have gone, the top row holds the final word, and at its right end
# the hint that the window does not fit.
th_wait_until "the busy sign gone" lw_idle
word_and_hint() {
    local top
    top=$(lw_top)
    [[ "$top" =~ ^\ 0\ lines\ \ stopped\ at\ [C-U]: ]] && [[ "$top" == *"Alt+F7"* ]]
}
th_wait_until "the final word and the hint after the box" word_and_hint

pg_quit
echo "ok"
