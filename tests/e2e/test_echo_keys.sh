#!/usr/bin/env bash
# Keys and mouse reports typed into a real terminal come out as the right
# events, and garbage bytes as nothing at all.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
th_start 80 24 -- "$demo" echo
th_wait_for "events 0"

n=0
# expect KEY LINE: sends one key (a tmux key name), waits for its event line
# and for the event count to say that exactly one event came of it.
expect() {
    th_send "$1"
    n=$((n + 1))
    th_wait_for "$2"
    th_wait_for "events $n"
}
# expect_hex "HEX BYTES" LINE: the same for raw bytes making one event.
expect_hex() {
    # shellcheck disable=SC2086
    th_send_hex $1
    n=$((n + 1))
    th_wait_for "$2"
    th_wait_for "events $n"
}

# Only what changed is sent: one key changes two short lines of the screen
# (a full 80 x 24 frame in colour is several kilobytes). The copy of the
# output starts once tmux says the pane is piped.
th_tmux pipe-pane -t "$TH_TARGET" -O "cat >>'$TH_DIR/output'"
piped() { [ "$(th_tmux display -p -t "$TH_TARGET" '#{pane_pipe}')" = 1 ]; }
th_wait_until "the pane is piped" piped
expect Up "key UP"
# The copy runs in its own process, behind the screen: wait until it has
# the new event line, the last text of the frame (a frame drawn whole has
# sent more than the limit before it), then close the pipe.
th_wait_until "the output is copied" grep -qF "key UP" "$TH_DIR/output"
th_tmux pipe-pane -t "$TH_TARGET"
sent=$(wc -c <"$TH_DIR/output")
[ "$sent" -gt 0 ] && [ "$sent" -lt 200 ] || th_fail "one key made $sent bytes of output"

# Cursor and editing keys, with modifiers.
expect C-Up "key C+UP"
expect S-Left "key S+LEFT"
expect M-Right "key A+RIGHT"
expect Home "key HOME"
expect End "key END"
expect PPage "key PGUP"
expect NPage "key PGDN"
expect IC "key INS"
expect DC "key DEL"
expect BSpace "key BKSP"
expect Tab "key TAB"
expect BTab "key S+BACKTAB"
expect Enter "key NEWLINE"
expect Space "key SPACE"
expect M-Space "key A+SPACE"
# Esc alone (told from Alt by the pause after it), then Alt+letter.
expect Escape "key ESC"
expect M-x "key A+'x'"
# Function keys, with Alt.
expect F1 "key F1"
expect F5 "key F5"
expect F12 "key F12"
expect M-F4 "key A+F4"
expect M-F10 "key A+F10"
# Text.
expect q "key 'q'"
th_send_text "é"
n=$((n + 1))
th_wait_for "key 'é'"
th_wait_for "events $n"
# Shift+Esc as xterm's modifyOtherKeys sends it.
expect_hex "1b 5b 32 37 3b 32 3b 32 37 7e" "key S+ESC"
# SGR mouse reports: press, drag, release, wheel (1-based on the wire).
expect_hex "1b 5b 3c 30 3b 31 31 3b 36 4d" "mouse press b1 10,5"
expect_hex "1b 5b 3c 33 32 3b 31 32 3b 36 4d" "mouse move b1 11,5"
expect_hex "1b 5b 3c 30 3b 31 32 3b 36 6d" "mouse release b1 11,5"
expect_hex "1b 5b 3c 32 3b 38 30 3b 32 34 4d" "mouse press b2 79,23"
expect_hex "1b 5b 3c 36 35 3b 33 3b 34 4d" "mouse wheeldown b0 2,3"
# Garbage: a lone continuation byte, an overlong '/', an unknown sequence,
# then a letter. Only the letter counts, and nothing comes of the garbage
# later: a key after it is the next event.
th_send_hex 80 c0 af 1b 5b 39 39 7a 6b
n=$((n + 1))
th_wait_for "key 'k'"
th_wait_for "events $n "
expect j "key 'j'"
th_wait_for "events $n "

th_send C-q
status=$(th_wait_exit)
[ "$status" = 0 ] || th_fail "exit status $status"
th_check_restored
echo "ok: $n events"
