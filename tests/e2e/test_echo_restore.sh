#!/usr/bin/env bash
# The terminal is given back, modes, screen and line settings, when the
# program returns and when a signal ends it; a signal ends it with that
# signal (status 128 + N).
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1

# run HOW WANT_STATUS...: starts the program, checks it took the terminal over,
# ends it by HOW (a key or a signal name) and checks the terminal is back and
# the exit status is one of the wanted ones.
run() {
    local how=$1
    shift
    local want=" $* "
    th_start 80 24 -- "$demo" echo
    th_wait_for "events 0"
    # The program holds the terminal: alternate screen, mouse on, cursor off.
    local modes
    modes=$(th_modes)
    [ "$modes" = "0 1 1 0 0" ] || th_fail "$how: modes while running: $modes (want 0 1 1 0 0)"
    # Busy sign on (in the top right corner), so that state too must be undone.
    th_send C-b
    th_wait_for "busy: on"
    busy_sign_shows() { th_capture | sed -n 1p | grep -qE 'Wait$'; }
    th_wait_until "$how: the busy sign in the corner" busy_sign_shows
    if [ "$how" = key ]; then
        th_send C-q
    else
        th_signal "$how"
    fi
    local status
    status=$(th_wait_exit)
    [[ "$want" == *" $status "* ]] || th_fail "$how: exit status $status, want one of:$want"
    th_check_restored
    # Back on the normal screen: nothing of the program's is left on it.
    if th_capture | grep -qF "Terminal check"; then th_fail "$how: the program's screen stayed"; fi
    th_cleanup
}

run key 0
run TERM 143
run INT 130
run HUP 129
run QUIT 131
# A fault signal: under the sanitizers, their own handler reports it once the
# terminal is back and exits with status 1, or aborts (134) when told to.
if [ -n "$TH_SANITIZED" ]; then run SEGV 1 134; else run SEGV 139; fi
echo "ok"
