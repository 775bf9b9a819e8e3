#!/usr/bin/env bash
# A signal whose default action ends the program ends it with that signal
# (status 128 + N), the terminal given back first: modes, screen and line
# settings.   test_echo_signal.sh DEMO SIGNAL
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
sig=$2
number=$(kill -l "$sig") || th_fail "no signal $sig"

th_start 80 24 -- "$demo" echo
th_wait_for "events 0"
modes=$(th_modes)
[ "$modes" = "0 1 1 0 0" ] || th_fail "$sig: modes while running: $modes (want 0 1 1 0 0)"
# The busy sign on too, so that its state must be undone as well.
th_send C-b
th_wait_for "busy: on"
th_signal "$sig"
status=$(th_wait_exit)
[ "$status" = $((128 + number)) ] || th_fail "$sig: exit status $status, want $((128 + number))"
th_check_restored
if th_capture | grep -qF "Terminal check"; then th_fail "$sig: the program's screen stayed"; fi
echo "ok: $sig"
