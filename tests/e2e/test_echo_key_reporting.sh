#!/usr/bin/env bash
# Modified-key reporting is asked for where the terminal can report
# Shift+Esc (tmux: modifyOtherKeys; the kitty protocol's terminals: their
# protocol), never elsewhere, and ended on every way out: Ctrl+Q, a signal
# that ends the program, and a stop (asked for again on continuing).
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
th_make_scratch
demo=$1

# run NAME TERM ON OFF HOW [ENV...]: the program's output from its start
# goes to a file; it must hold ON after starting and OFF when HOW (key,
# TERM, STOP) has ended or stopped it, or neither when ON is "-".
run() {
    local name=$1 term=$2 on=$3 off=$4 how=$5
    shift 5
    local scratch
    scratch=$(mktemp -d "$TH_SCRATCH/run.XXXXXX")
    TH_TERM=$term th_start 80 24 -- sh -c \
        'while [ ! -e "$0/go" ]; do sleep 0.02; done; exec env "$@"' "$scratch" "$@" "$demo" echo
    th_tmux pipe-pane -t "$TH_TARGET" -O "cat >>'$scratch/out'"
    : >"$scratch/go"
    th_wait_for "events 0"
    th_wait_until "$name: the output is copied" grep -qF "events 0" "$scratch/out"
    if [ "$on" = - ]; then
        grep -qaE $'\e\\[>4;[12]m|\e\\[>[0-9]+u' "$scratch/out" && th_fail "$name: asked for key reporting"
    else
        grep -qaF "$on" "$scratch/out" || th_fail "$name: not asked for key reporting"
    fi
    local before
    before=$(wc -c <"$scratch/out")
    case $how in
        key) th_send C-q ;;
        TERM) th_signal TERM ;;
        STOP) th_signal TSTP ;;
    esac
    if [ "$how" != STOP ]; then
        th_wait_exit >/dev/null
        th_check_restored
    fi
    if [ "$on" != - ]; then
        th_wait_until "$name: ended" sh -c "tail -c +$((before + 1)) '$scratch/out' | grep -qaF '$off'"
    fi
    if [ "$how" = STOP ]; then
        # No shell controls this process group, so the stop itself is
        # dropped: the terminal is given back and taken again at once.
        if [ "$on" != - ]; then
            th_wait_until "$name: asked again" sh -c \
                "tail -c +$((before + 1)) '$scratch/out' | grep -qaF '$on'"
        fi
        th_send x
        th_wait_for "key 'x'"
    fi
    th_cleanup
    rm -rf "$scratch"
}

mok_on=$'\e[>4;1m'
mok_off=$'\e[>4m'
kitty_on=$'\e[>1u'
kitty_off=$'\e[<u'
for how in key TERM STOP; do
    run "tmux $how" tmux-256color "$mok_on" "$mok_off" "$how"
    run "kitty $how" xterm-256color "$kitty_on" "$kitty_off" "$how" KITTY_WINDOW_ID=1
done
run "xterm" xterm-256color - - key XTERM_VERSION='XTerm(390)'
run "screen" screen-256color - - key STY=1.pts-0
echo "ok"
