#!/usr/bin/env bash
# Outside text holding escape sequences, control characters, C1 controls and
# invalid UTF-8 is shown as visible stand-ins: the terminal's title, colours
# and screen stay untouched.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
evil=$'a\e]2;PWNED\ab\e[31mc\e[2Jd\xc2\x9be\xff\rf\x7fg'
th_start 80 24 -- "$demo" echo "$evil"
th_wait_for "events 0"

line=$(th_capture | grep -F "text:")
want="text: a�]2;PWNED�b�[31mc�[2Jd�e��f�g"
[[ "$line" == *"$want"* ]] || th_fail "outside text shown as: $line (want $want)"
title=$(th_tmux display -p -t "$TH_TARGET" '#{pane_title}')
[ "$title" != PWNED ] || th_fail "the text set the terminal's title"
# The screen was not cleared by the text: the frame is still whole.
th_capture | sed -n 1p | grep -qF "Terminal check" || th_fail "the frame's top line is gone"
th_capture | sed -n 24p | grep -qF "┘" || th_fail "the frame's bottom line is gone"
# No red foreground came from the text: the letters after it have the list's look.
attrs=$(th_capture_attrs | grep -F "text:")
if printf '%s' "$attrs" | grep -qF $'\e[31m'; then th_fail "the text's colour sequence took effect"; fi
th_send C-q
[ "$(th_wait_exit)" = 0 ] || th_fail "bad exit"
th_check_restored
echo "ok"
