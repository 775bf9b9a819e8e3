#!/usr/bin/env bash
# On terminal types whose description gives no size (the Linux console,
# PuTTY, Cygwin) the program starts in the terminal's own size, searches
# and quits as anywhere else. Terminals without a mouse are not asked for
# it, and terminfo's padding never shows.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
echo readme >"$PG_C/README.TXT"
for term in linux putty putty-256color cygwin; do
    TH_TERM=$term pg_start
    th_capture | grep -qF "Pattern:  [*.* " || th_fail "$term: no main dialog"
    pg_replace_pattern 'README.*'
    th_send Enter
    th_wait_for "README.TXT"
    pg_quit
    th_cleanup
done
# Terminals without a mouse and with padding in their descriptions (vt100's
# clear is "\E[H\E[J$<50>"): no mouse mode is asked for, and no padding
# reaches the screen, on the way in or at exit (without an alternate screen
# the program clears it on leaving).
for term in vt100 vt220 ansi; do
    TH_TERM=$term pg_start
    [ "$(th_modes | cut -d' ' -f2)" = 0 ] || th_fail "$term: mouse reporting asked for: $(th_modes)"
    pg_replace_pattern 'README.*'
    th_send Enter
    th_wait_for "README.TXT"
    pg_quit
    th_capture | grep -qF '$<' && th_fail "$term: terminfo padding on the screen"
    th_cleanup
done
echo "ok"
