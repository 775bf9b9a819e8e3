#!/usr/bin/env bash
# On terminal types whose description gives no size (the Linux console,
# PuTTY, Cygwin) the program starts in the terminal's own size, searches
# and quits as anywhere else.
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
echo "ok"
