#!/usr/bin/env bash
# Feedback from the terminal itself. The entry field's cursor is a bar while
# inserting and a block while overwriting (Insert), where the terminal
# description has the cursor style strings; the terminal's own shape comes
# back at Ctrl+Z and at the end, and the program's again after fg. A
# terminal without them (vt100) is sent none. Ctrl+L draws the whole screen
# afresh: text another process wrote into the terminal goes.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
echo text >"$PG_C/README.TXT"

# A description whose reset (Se) differs from every shape the program asks
# for, so that each can be told from the output.
ti="$PG_TREES/terminfo"
printf 'trovik-shapes|tmux with a cursor reset of its own,\n\tSe=\\E[0 q, use=tmux-256color,\n' \
    >"$PG_TREES/shapes.src"
tic -x -o "$ti" "$PG_TREES/shapes.src" 2>/dev/null || { echo "SKIP: tic cannot compile" >&2; exit 77; }
out="$PG_TREES/output"

th_shell_start 80 24
: >"$out"
th_tmux pipe-pane -t "$TH_TARGET" -o "cat >>'$out'"

# shapes_since BYTE: the cursor shapes the output asked for from that byte
# on, as words (bar, block, normal for the description's reset, or the
# number asked for).
shapes_since() {
    python3 - "$out" "$1" <<'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
names = {b"6": "bar", b"2": "block", b"0": "normal"}
print(" ".join(names.get(m, m.decode()) for m in re.findall(rb"\x1b\[([0-9]+) q", data)))
EOF
}
last_shape_is() { [ "$(shapes_since 0 | awk '{print $NF}')" = "$1" ]; }

th_send_text "TERM=trovik-shapes TERMINFO='$ti' OS2_DRIVES='$(pg_drives "C=$PG_C")' $PG_TROVIK"
th_send Enter
th_wait_for "[-C-]"
th_wait_until "a bar in the pattern field, inserting" last_shape_is bar
th_send Insert
th_wait_until "a block, overwriting" last_shape_is block
th_send C-z
th_wait_for "Stopped"
th_wait_until "the terminal's own shape while stopped" last_shape_is normal
th_send_text fg
th_send Enter
th_wait_for "[-C-]"
th_wait_until "the block again after fg" last_shape_is block
th_send Insert
th_wait_until "a bar again, inserting" last_shape_is bar

# Text from another process, then Ctrl+L.
printf 'WRITTEN FROM OUTSIDE' >"$(th_tmux display -p -t "$TH_TARGET" '#{pane_tty}')"
th_wait_for "WRITTEN FROM OUTSIDE"
th_send C-l
th_wait_gone "WRITTEN FROM OUTSIDE"
th_capture | grep -qF "Pattern:  [*.*" || th_fail "the dialog not drawn again"

th_send Insert
th_wait_until "a block" last_shape_is block
th_send M-q
th_wait_gone "Pattern:"
th_wait_until "the terminal's own shape at the end" last_shape_is normal

# vt100 has no cursor styles: none are sent.
from=$(stat -c %s "$out")
th_send_text "TERM=vt100 OS2_DRIVES='$(pg_drives "C=$PG_C")' $PG_TROVIK"
th_send Enter
th_wait_for "[-C-]"
th_send Insert
th_send M-q
th_wait_gone "Pattern:"
[ -z "$(shapes_since "$from")" ] || th_fail "cursor styles sent to a vt100: $(shapes_since "$from")"
th_shell_exit
echo "ok"
