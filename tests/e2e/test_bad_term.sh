#!/usr/bin/env bash
# With TERM unset, on a terminal type without a description, on one that
# cannot place the cursor, with too few descriptors to read a description,
# and with only one of standard input and output on the terminal, the
# program says which in one line and ends with status 1, leaving the
# terminal exactly as it was: line settings, modes, nothing drawn, and the
# next character typed reaches whatever reads the terminal next.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
th_make_scratch
scratch=$TH_SCRATCH
err=$scratch/err

# refused TERM REDIRECT WHAT [BEFORE]: runs the program with REDIRECT (or
# none), after the shell command BEFORE, then a reader of one raw character;
# types "x" once the reader is there, and checks the message holds WHAT
# (ignoring case).
refused() {
    local term=$1 redirect=$2 what=$3 before=${4:-:}
    local case="$term${redirect:+ $redirect}${4:+ after $4}"
    rm -f "$scratch"/*
    : >"$err"
    TH_TERM=$term th_start 80 24 -- sh -c "($before; exec \"\$0\" echo $redirect) 2>\"\$1\"; s=\$?; t=\$(stty -g)
        stty raw -echo; : >\"\$2/reading\"; dd bs=1 count=1 of=\"\$2/typed\" 2>/dev/null
        stty \"\$t\"; exit \$s" "$demo" "$err" "$scratch"
    th_wait_until "$case: the reader is there" test -e "$scratch/reading"
    th_send_text x
    [ "$(th_wait_exit)" = 1 ] || th_fail "$case: want exit status 1"
    [ "$(cat "$scratch/typed" 2>/dev/null)" = x ] ||
        th_fail "$case: the typed character did not arrive: '$(cat "$scratch/typed" 2>/dev/null)'"
    th_check_restored
    [ "$(wc -l <"$err")" = 1 ] && grep -qiF -- "$what" "$err" || th_fail "$case: message: $(cat "$err")"
    th_capture | grep -q . && th_fail "$case: something was drawn"
    th_cleanup
}

refused no-such-terminal "" 'unknown terminal type "no-such-terminal"'
for term in dumb glasstty tty33; do
    refused "$term" "" "the terminal type \"$term\" cannot place the cursor"
done
refused tmux-256color "" "TERM is not set" "unset TERM"
refused tmux-256color "" "TERM is not set" "TERM="
# Descriptors run out as the start reads the description, opens the
# library's own streams and reads the description again. (The leak checker
# of the sanitizer tree needs descriptors of its own at exit: off here.)
no_leak_check="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0; export ASAN_OPTIONS"
for limit in 6 7 8; do
    refused tmux-256color "" "too many" "ulimit -n $limit; $no_leak_check"
done
# Inside a terminal, with standard output, then standard input, elsewhere.
refused tmux-256color '>/dev/null' terminal
refused tmux-256color '</dev/null' terminal
echo "ok"
