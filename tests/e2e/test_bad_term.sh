#!/usr/bin/env bash
# On a terminal type without a description, or one that cannot place the
# cursor, and with only one of standard input and output on the terminal,
# the program says so in one line and ends with status 1, leaving the
# terminal as it was.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
err=$(mktemp)
for term in no-such-terminal dumb; do
    TH_TERM=$term th_start 80 24 -- sh -c '"$0" echo 2>"$1"' "$demo" "$err"
    trap 'th_cleanup; rm -f "$err"' EXIT
    [ "$(th_wait_exit)" = 1 ] || th_fail "$term: want exit status 1"
    th_check_restored
    [ "$(wc -l <"$err")" = 1 ] && grep -qF "\"$term\"" "$err" ||
        th_fail "$term: message: $(cat "$err")"
    th_capture | grep -q . && th_fail "$term: something was drawn"
    th_cleanup
    trap - EXIT
done
# Inside a terminal, with standard output, then standard input, elsewhere.
for redirect in '>/dev/null' '</dev/null'; do
    th_start 80 24 -- sh -c "\"\$0\" echo $redirect 2>\"\$1\"" "$demo" "$err"
    trap 'th_cleanup; rm -f "$err"' EXIT
    [ "$(th_wait_exit)" = 1 ] || th_fail "$redirect: want exit status 1"
    th_check_restored
    [ "$(wc -l <"$err")" = 1 ] && grep -qF "terminal" "$err" ||
        th_fail "$redirect: message: $(cat "$err")"
    th_capture | grep -q . && th_fail "$redirect: something was drawn"
    th_cleanup
    trap - EXIT
done
rm -f "$err"
echo "ok"
