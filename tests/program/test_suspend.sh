#!/usr/bin/env bash
# Ctrl+Z stops the program in a shell with job control and gives the shell
# its terminal: no mouse reports, the normal screen, the cursor shown. fg
# brings the program back as it was, modes on, and it goes on working; in
# another size, with the window centred on it.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
echo readme >"$PG_C/README.TXT"
th_shell_start 80 24
th_send_text "OS2_DRIVES='$(pg_drives "C=$PG_C" "D=$PG_D")' $PG_TROVIK"
th_send Enter
th_wait_for "[-C-]"
# The pattern field has the focus: the cursor is shown there.
modes=$(th_modes)
[ "$modes" = "1 1 1 0 0" ] || th_fail "modes while running: $modes (want 1 1 1 0 0)"

th_send C-z
th_wait_for "Stopped"
th_shell_has_terminal "while stopped"

# Brought back in another size: the window keeps the relative place of its
# centre, so the centred window is centred on the larger screen.
th_resize 132 43
th_send_text fg
th_send Enter
th_wait_for "[-C-]"
th_wait_until "continued, modes on" th_modes_are "1 1 1 0 0"
th_capture | grep -q "Stopped" && th_fail "the screen was not drawn afresh"
centred() { th_capture | sed -n 14p | grep -q '^ \{30\}┌\[≡\]'; }
th_wait_until "centred on the larger screen" centred
pg_replace_pattern 'README.*'
th_send Enter
th_wait_for "README.TXT"
th_send M-q
th_wait_gone "Pattern:"
th_shell_has_terminal "after the end"
th_shell_exit
echo "ok"
