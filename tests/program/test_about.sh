#!/usr/bin/env bash
# The About item of the system menu opens the About dialog over the main
# dialog; Enter closes it and the main dialog is as before. The program is
# started with arguments, which it ignores ("--" ends the options: the
# "--help" after it is one of them).
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
pg_start -x '*.EXE' --helpme -- --help
th_capture | grep -qF "Pattern:  [*.* " || th_fail "the command line made a difference"

th_send M-Space
th_wait_for "About..."
th_send b
th_wait_for "About PM Trovik..."
th_capture | grep -qF "PM Trovik" || th_fail "no product line"
th_capture | grep -qF "Designed & Developed by:" || th_fail "no heading"

# Centred over the main dialog (within a cell each way).
main_box=$(pg_frame_box " Trovik ") || exit 1
about_box=$(pg_frame_box "About PM Trovik...") || exit 1
read -r mt mb ml mr <<<"$main_box"
read -r at ab al ar <<<"$about_box"
d=$(( (al - ml) - (mr - ar) ))
[ $d -ge -1 ] && [ $d -le 1 ] || th_fail "About not centred across: $al-$ar in $ml-$mr"
d=$(( (at - mt) - (mb - ab) ))
[ $d -ge -1 ] && [ $d -le 1 ] || th_fail "About not centred down: $at-$ab in $mt-$mb"

before=$(th_capture | grep -F "Pattern:")
th_send Enter
th_wait_gone "About PM Trovik..."
[ "$(th_capture | grep -F "Pattern:")" = "$before" ] || th_fail "the main dialog changed"

# Escape on the main dialog changes nothing; the program goes on. The
# system menu opened by the key after it shows that Escape was handled.
th_send Escape M-Space
th_wait_for "About..."
th_send Escape
th_wait_gone "About..."
th_capture | grep -qF "Pattern:  [*.* " || th_fail "Escape changed the main dialog"

pg_quit
echo "ok"
