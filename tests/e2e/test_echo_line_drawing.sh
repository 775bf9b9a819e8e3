#!/usr/bin/env bash
# In a locale without UTF-8 the frame is drawn with the terminal's own line
# drawing set, and text beyond ASCII shows as '?': no byte of it is sent raw.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
TH_LANG=C th_start 80 24 -- "$demo" echo $'caf\xc3\xa9 \xe4\xb8\xad!\e'
th_wait_for "events 0"
screen=$(th_capture)
# tmux keeps line-drawing cells as the set's letters ("lqk" for "┌─┐"),
# marked by a shift to the set (SO) in the capture with attributes.
first=$(printf '%s\n' "$screen" | sed -n 1p)
[ "${first:0:2}" = "lq" ] && [ "${first:79:1}" = "k" ] || th_fail "no line-drawing frame: $first"
[ "$(printf '%s\n' "$screen" | sed -n 24p | cut -c1)" = m ] || th_fail "no bottom frame line"
th_capture_attrs | sed -n 1p | grep -qF $'\016' || th_fail "the line-drawing set is not used"
line=$(printf '%s\n' "$screen" | grep -F "text:")
[[ "$line" == *"text: caf? ?"*"!?"* ]] || th_fail "text shown as: $line"
th_send C-q
[ "$(th_wait_exit)" = 0 ] || th_fail "bad exit"
th_check_restored
echo "ok"
