# long_work_harness.sh: a search that takes a while, for the tests of long
# work: one large generated tree mapped as many drives.
#
#   . "$(dirname "$0")/long_work_harness.sh"
#   pg_setup "$@"
#   lw_make_tree             # $LW_TREE: 3,000 directories, HIT.TXT in every tenth
#   lw_start C D E           # the program at 80 x 24, those drives on $LW_TREE
#   lw_top                   # the top row of the screen
#   lw_count                 # the line count the top row shows (empty if none)
#   lw_hold                  # holds the program still in the middle of the search
#   lw_go                    # lets it go on
#
# A search over the tree takes under a second on an idle machine, less time
# than a loaded one may take to look at the screen twice. Input a test means
# to be read during the search is sent between lw_hold and lw_go: the program
# reads it once it goes on, the search still running, however slow the
# machine is.
. "$(dirname "${BASH_SOURCE[0]}")/program_harness.sh"

LW_DRIVES=(C D E F G H I J K L M N O P Q R S T U V)

lw_make_tree() {
    LW_TREE="$PG_TREES/big"
    python3 - "$LW_TREE" <<'PY' || th_fail "could not make the tree"
import os, sys
root = sys.argv[1]
for a in range(30):
    for b in range(10):
        for c in range(10):
            d = os.path.join(root, "D%02d" % a, "E%d" % b, "F%d" % c)
            os.makedirs(d)
            for n in ("N1.DAT", "N2.DAT", "N3.DAT"):
                open(os.path.join(d, n), "w").close()
            if c == 0:
                open(os.path.join(d, "HIT.TXT"), "w").close()
PY
}

lw_start() {
    local map=() l
    for l in "$@"; do map+=("$l=$LW_TREE"); done
    th_start 80 24 -- env "OS2_DRIVES=$(pg_drives "${map[@]}")" "$PG_TROVIK"
    th_wait_for "[-$1-]"
}

lw_top() { th_capture | sed -n 1p; }
lw_count() { lw_top | grep -oE '^ [0-9]+ lines?' | grep -oE '[0-9]+'; }

# lw_progress_shown: the top row shows the count, a directory of the tree,
# the keys and the busy sign.
lw_progress_shown() {
    local top
    top=$(lw_top)
    [[ "$top" =~ ^\ [0-9]+\ lines?\ \ [C-V]:\\D[0-9][0-9] ]] &&
        [[ "$top" == *"Esc, Ctrl+C: stop  Wait" ]]
}

# lw_hold: stops the program (SIGSTOP) in the middle of the search; fails
# unless the top row still shows the stop keys and the busy sign.
lw_hold() {
    local pid
    pid=$(th_pid)
    [ -n "$pid" ] || th_fail "no program to hold"
    kill -s STOP "$pid"
    th_wait_until "the program held" lw_stopped "$pid"
    if [[ "$(lw_top)" != *"Esc, Ctrl+C: stop  Wait" ]]; then
        lw_go
        th_fail "the search had ended before it was held"
    fi
}

# lw_stopped PID: every thread of PID is stopped (its state is T).
lw_stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }

# lw_go: lets the held program go on.
lw_go() { th_signal CONT; }

# lw_count_above N: the count shown is greater than N.
lw_count_above() {
    local n
    n=$(lw_count)
    [ -n "$n" ] && [ "$n" -gt "$1" ]
}

# lw_at_list_end: the result list's scroll bar thumb touches its lower arrow
# (the list shows its last lines).
lw_at_list_end() {
    th_capture | python3 -c '
import sys
rows = sys.stdin.read().split("\n")
for r, line in enumerate(rows):
    c = line.find("\u25b2")
    if c < 0 or "[" in line[c - 1:c]:
        continue
    for below in range(r + 1, len(rows)):
        if len(rows[below]) > c and rows[below][c] == "\u25bc":
            sys.exit(0 if rows[below - 1][c] == "\u2588" else 1)
    sys.exit(1)
sys.exit(1)
'
}

# lw_idle: the busy sign and the progress have gone: the top row names
# neither the stop keys nor the busy sign (the work's final word may stay).
lw_idle() {
    local top
    top=$(lw_top)
    [[ "$top" != *"Esc, Ctrl+C: stop"* ]] && [[ "$top" != *Wait ]]
}

# lw_blank_top: the top row is blank.
lw_blank_top() { [ -z "$(lw_top | tr -d ' ')" ]; }

# lw_final_stopped: the top row holds the final word of a stopped search:
# the count and the last directory read, on a drive the search reached
# (not V:, the last, which a stop during an earlier drive skips).
lw_final_stopped() { [[ "$(lw_top)" =~ ^\ [0-9]+\ lines?\ \ stopped\ at\ [C-U]:\\ ]]; }
