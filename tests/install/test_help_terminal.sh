#!/usr/bin/env bash
# --help and --version in a terminal (tmux): the same text as without one,
# written as plain lines (no escape sequence reaches the terminal), status 0,
# and the terminal as it was: no alternate screen, the same line settings.
#
#   test_help_terminal.sh TROVIK
. "$(dirname "$0")/../e2e/tmux_harness.sh"
th_require_tmux
trovik=$1
[ -x "$trovik" ] || th_fail "no program at $trovik"

for option in --help --version; do
    expected=$("$trovik" "$option" </dev/null) || th_fail "$option without a terminal failed"
    # Tall enough for the whole help. The program waits for a line, so that
    # the pane's output is recorded from its first byte.
    th_start 80 150 -- sh -c 'read -r go; exec "$0" "$@"' "$trovik" "$option"
    th_tmux pipe-pane -t "$TH_TARGET" -o "cat >$TH_DIR/raw"
    th_send Enter
    status=$(th_wait_exit)
    [ "$status" = 0 ] || th_fail "$option: exit status $status, want 0"
    th_check_restored
    # The screen: the echoed line, then the text exactly.
    shown=$(th_capture | sed '1{/^$/d}')
    [ "$shown" = "$expected" ] || th_fail "$option: the screen differs from the text:
$(diff <(echo "$expected") <(echo "$shown") | head -20)"
    th_wait_until "the pane's output is recorded" grep -qF -- "${expected%%$'\n'*}" "$TH_DIR/raw"
    if grep -q $'\033' "$TH_DIR/raw"; then
        th_fail "$option: escape sequences went to the terminal: $(od -c "$TH_DIR/raw" | head -5)"
    fi
    th_cleanup
done
echo "ok"
