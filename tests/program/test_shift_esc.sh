#!/usr/bin/env bash
# Shift+Esc opens the system menu where the terminal reports it. tmux hands
# a reported Shift+Esc only to a program that asked for modified keys, so
# the program runs in a tmux (the inner one) whose terminal (the outer one)
# sends what a reporting terminal sends for Shift+Esc. After the program,
# the request is ended: the next program in that tmux gets no such keys.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
inner="trovik-inner-$$"
conf="$PG_TREES/inner.conf"
cat >"$conf" <<CONF
set -g status off
set -g escape-time 0
set -g default-terminal tmux-256color
set -s extended-keys on
CONF
# After the program, a reader of one raw byte.
th_start 80 24 -- tmux -L "$inner" -f "$conf" new-session -s in -x 80 -y 24 \
    "env OS2_DRIVES='$(pg_drives "C=$PG_C" "D=$PG_D")' '$PG_TROVIK'; echo \"status \$?\";
     stty raw -echo; : >'$PG_TREES/reading'; dd bs=1 count=1 of='$PG_TREES/typed' 2>/dev/null;
     exec sleep 3600"
trap 'tmux -L "$inner" kill-server >/dev/null 2>&1; th_exit' EXIT
th_wait_for "[-C-]"
th_capture | grep -qF "Restore" && th_fail "the system menu is open already"

# Shift+Esc as a terminal with modifyOtherKeys reports it.
shift_esc="1b 5b 32 37 3b 32 3b 32 37 7e"
# shellcheck disable=SC2086
th_send_hex $shift_esc
th_wait_for "Restore"
th_capture | grep -qF "Close" || th_fail "not the system menu"
th_send Escape
th_wait_gone "Restore"
th_send M-q
th_wait_for "status 0"
th_wait_until "the reader is there" test -e "$PG_TREES/reading"
# shellcheck disable=SC2086
th_send_hex $shift_esc 7a
th_wait_until "the reader got a byte" test -s "$PG_TREES/typed"
[ "$(cat "$PG_TREES/typed")" = z ] ||
    th_fail "modified keys still asked for after the program: $(od -An -tx1 "$PG_TREES/typed")"
echo "ok"
