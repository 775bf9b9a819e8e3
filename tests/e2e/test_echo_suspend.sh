#!/usr/bin/env bash
# A stop, by SIGTSTP from elsewhere or by Ctrl+Z in a shell with job
# control: while the program is stopped the terminal is the shell's again
# (no mouse reports, normal screen, cursor shown, the line settings as
# before); fg gives the program its screen back, drawn afresh in the
# terminal's size of the moment, with its modes on and its keys read raw.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
th_shell_start 80 24
# The program is the child of the interactive shell, itself the pane's.
program() { pgrep -P "$(th_pid)" | head -n 1; }

th_send_text "$demo echo"
th_send Enter
th_wait_for "events 0"
modes=$(th_modes)
[ "$modes" = "0 1 1 0 0" ] || th_fail "modes while running: $modes (want 0 1 1 0 0)"
th_send C-b
th_wait_for "busy: on"

# Stopped by a signal.
kill -s TSTP "$(program)"
th_wait_for "Stopped"
th_shell_has_terminal "while stopped"
th_send_text fg
th_send Enter
th_wait_until "continued, modes on" th_modes_are "0 1 1 0 0"
th_wait_for "busy: on"
th_send x
th_wait_for "key 'x'"

# Stopped by Ctrl+Z; the terminal changes size meanwhile.
th_send C-z
th_wait_until "stopped by Ctrl+Z, modes off" th_modes_are "1 0 0 0 0"
th_resize 70 20
th_send_text fg
th_send Enter
th_wait_for "size 70x20  events"
th_wait_for "key 'x'"
th_capture | grep -q "Stopped" && th_fail "the screen was not drawn afresh"
modes=$(th_modes)
[ "$modes" = "0 1 1 0 0" ] || th_fail "modes after fg: $modes (want 0 1 1 0 0)"
th_send y
th_wait_for "key 'y'"

th_send C-q
th_wait_gone "Terminal check"
th_send_text 'echo "status $?"'
th_send Enter
th_wait_for "status 0"
th_shell_has_terminal "after the end"
th_shell_exit
echo "ok"
