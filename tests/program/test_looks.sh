#!/usr/bin/env bash
# What a user must tell apart stays apart on every kind of terminal: the
# greyed-out Run button beside Search and Quit, a greyed item of the system
# menu beside an enabled one, the result list's area beside the dialog
# around it. With 256 colours, with 8, without dim (xterm-mono) and with
# NO_COLOR, the cells differ in what shows of their colours and attributes.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"

# looks COL,ROW...: the attributes of each cell (0-based), one word each.
looks() {
    th_capture_attrs | PYTHONPATH="$PG_DIR" python3 -c '
import sys
from screen_cells import rows as screen_rows
rows = screen_rows(sys.stdin.read())
# A blank shows only its background (the foreground where reversed) and an
# underline; bold, dim and the foreground do not show on it.
def seen(ch, attrs):
    a = dict(attrs)
    if ch != " ":
        return a
    back = a.get("fg", "default") if "a7" in a else a.get("bg", "default")
    return {"back": back, **({"a4": 1} if "a4" in a else {})}
for where in sys.argv[1:]:
    c, r = map(int, where.split(","))
    ch, attrs = rows[r][c]
    print(",".join("%s=%s" % kv for kv in sorted(seen(ch, attrs).items())) or "plain")
' "$@"
}
# at TEXT: "COL ROW" of the first character of TEXT on the screen.
at() {
    th_capture | python3 -c '
import sys
text = sys.argv[1]
for r, line in enumerate(sys.stdin.read().split("\n")):
    if text in line:
        print(line.index(text), r)
        sys.exit(0)
sys.exit(1)
' "$1" || th_fail "no $1 on the screen"
}
differ() { [ "$2" != "$3" ] || th_fail "$1: both look $2"; }

check() {
    local what=$1
    pg_start
    local c r
    # A letter of each button that is not its mnemonic.
    read -r c r <<<"$(at "earch")"; local search=$c,$r
    read -r c r <<<"$(at "un   ]")"; local run=$c,$r
    read -r c r <<<"$(at "uit")"; local quit=$c,$r
    # The result list starts under "Pattern:", in its column; the cell to
    # its left and the one above are the dialog's.
    read -r c r <<<"$(at "Pattern:")"
    local list=$((c + 2)),$((r + 3)) left=$((c - 1)),$((r + 3))
    local l
    l=($(looks "$search" "$run" "$quit" "$list" "$left"))
    differ "$what: Run and Quit" "${l[1]}" "${l[2]}"
    differ "$what: Run and Search" "${l[1]}" "${l[0]}"
    differ "$what: the list and the dialog" "${l[3]}" "${l[4]}"
    # Restore is greyed in the system menu (the window is not minimised).
    th_send M-Space
    th_wait_for "Restore"
    read -r c r <<<"$(at "estore")"; local restore=$c,$r
    read -r c r <<<"$(at "ove")"; local move=$c,$r
    l=($(looks "$restore" "$move"))
    differ "$what: Restore and Move" "${l[0]}" "${l[1]}"
    th_send Escape
    th_wait_gone "Restore"
    pg_quit
    th_cleanup
}

TH_TERM=tmux-256color check "256 colours"
TH_TERM=xterm check "8 colours"
TH_TERM=xterm-mono check "no dim"
TH_NO_COLOR=1 TH_TERM=tmux-256color check "NO_COLOR"
echo "ok"
