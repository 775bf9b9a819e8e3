#!/usr/bin/env bash
# On a terminal type without a description, or one that cannot place the
# cursor, the program says so in one line and ends with status 1, leaving
# the terminal as it was.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
err=$(mktemp)
for term in no-such-terminal dumb; do
    TH_TERM=$term th_start 80 24 -- sh -c '"$0" echo 2>"$1"' "$demo" "$err"
    [ "$(th_wait_exit)" = 1 ] || th_fail "$term: want exit status 1"
    th_check_restored
    [ "$(wc -l <"$err")" = 1 ] && grep -qF "\"$term\"" "$err" ||
        th_fail "$term: message: $(cat "$err")"
    th_capture | grep -q . && th_fail "$term: something was drawn"
    th_cleanup
    trap - EXIT
done
rm -f "$err"
echo "ok"
