# program_harness.sh: starts the real program in tmux on fixture trees.
#
#   . "$(dirname "$0")/program_harness.sh"
#   pg_setup "$@"            # trovik and the marker program from the arguments
#   mkdir -p "$PG_C/BIN"     # fill the trees: $PG_C is drive C:, $PG_D drive D:
#   pg_start [ARGS...]       # 80 x 24 (PG_COLS x PG_ROWS), OS2_DRIVES=C=$PG_C;D=$PG_D,
#                            # ARGS on the command line; waits for "[-C-]" (PG_READY)
#   box=$(pg_frame_box "Trovik") || exit 1
#                            # "top bottom left right" of the frame titled so
#   pg_quit                  # Alt+Q; checks status 0 and the terminal restored
#
#   pg_click COL ROW         # a mouse click at a cell (pg_mouse for single actions)
#   read -r col row <<<"$(pg_at TEXT)"
#                            # the cell of TEXT on the screen
#   th_wait_until "Run enabled" pg_look_changed "Run   ]" "$look"
#                            # TEXT's look (pg_attrs_at) changed; pg_look_is: it is LOOK
#
# The marker program, started from the result list, appends a line to
# $PG_MARKER.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_harness.sh"
PG_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

pg_setup() {
    th_require_tmux
    PG_TROVIK=$1
    PG_MARKER_PROGRAM=$2
    [ -x "$PG_TROVIK" ] || { echo "FAIL: no program at $PG_TROVIK" >&2; exit 1; }
    th_make_scratch
    PG_TREES=$TH_SCRATCH
    PG_C="$PG_TREES/c"
    PG_D="$PG_TREES/d"
    PG_MARKER="$PG_TREES/marker"
    mkdir -p "$PG_C" "$PG_D"
}

# pg_drives LETTER=DIR...: the OS2_DRIVES value that maps those drives.
pg_drives() {
    local IFS=';'
    printf '%s' "$*"
}

pg_start() {
    th_start "${PG_COLS:-80}" "${PG_ROWS:-24}" -- env "OS2_DRIVES=$(pg_drives "C=$PG_C" "D=$PG_D")" \
        "TROVIK_MARKER=$PG_MARKER" "$PG_TROVIK" "$@"
    th_wait_for "${PG_READY:-[-C-]}"
}

# pg_frame_box TITLE: the rows and columns (0-based) of the corners of the
# box whose top edge holds TITLE: "top bottom left right". It runs in a
# command substitution, where th_fail ends only the subshell: the caller
# must end the test on failure (`|| exit 1`), or empty corners read as 0
# and make any comparison of them pass.
pg_frame_box() {
    th_capture | python3 -c '
import sys
title = sys.argv[1]
rows = sys.stdin.read().split("\n")
for top, line in enumerate(rows):
    if title in line and "┌" in line:
        left = line.index("┌")
        right = line.index("┐", line.index(title))
        for bottom in range(top + 1, len(rows)):
            if len(rows[bottom]) > left and rows[bottom][left] == "└":
                print(top, bottom, left, right)
                sys.exit(0)
sys.exit(1)
' "$1" || th_fail "no box titled $1"
}

# pg_attrs_at TEXT: the attributes (foreground, background, bold, ...) of
# the first character of the first TEXT on the screen, as one word.
pg_attrs_at() {
    th_capture_attrs | PYTHONPATH="$PG_DIR" python3 -c '
import sys
from screen_cells import rows
text = sys.argv[1]
for cells in rows(sys.stdin.read()):
    plain = "".join(c for c, _ in cells)
    at = plain.find(text)
    if at >= 0:
        print(",".join("%s=%s" % kv for kv in cells[at][1]) or "plain")
        sys.exit(0)
sys.exit(1)
' "$1" || th_fail "no $1 on the screen"
}

# pg_differ WHAT LOOK LOOK: fails unless the two looks (of pg_looks) differ.
pg_differ() { [ "$2" != "$3" ] || th_fail "$1: both look $2"; }

# pg_look_is TEXT LOOK: the first TEXT on the screen looks like LOOK (a word
# of pg_attrs_at); pg_look_changed TEXT LOOK: it is there and looks otherwise.
pg_look_is() {
    local now
    now=$(pg_attrs_at "$1") || return 1
    [ "$now" = "$2" ]
}
pg_look_changed() {
    local now
    now=$(pg_attrs_at "$1") || return 1
    [ "$now" != "$2" ]
}

# pg_looks COL,ROW...: the attributes of each cell (0-based), one word each.
pg_looks() {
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
# pg_at TEXT: "COL ROW" of the first character of TEXT on the screen.
pg_at() {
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
# pg_replace_pattern TEXT: empties the pattern field (the focus is there) and types TEXT.
pg_replace_pattern() {
    th_send End
    local i
    for i in $(seq 1 32); do th_send BSpace; done
    th_send_text "$1"
    th_wait_for "[$1 "
}

# pg_mouse ACTION COL ROW: the left button's press, release or drag to a
# cell, or a wheel notch up or down there (0-based cells), as a terminal
# reports it with SGR mouse reports.
pg_mouse() {
    local code end=M
    case $1 in
        press) code=0 ;;
        release) code=0 end=m ;;
        drag) code=32 ;;
        wheelup) code=64 ;;
        wheeldown) code=65 ;;
        *) th_fail "pg_mouse: no action $1" ;;
    esac
    th_send_hex $(printf '\033[<%d;%d;%d%s' "$code" $(($2 + 1)) $(($3 + 1)) "$end" | od -An -tx1)
}

# pg_click COL ROW: a press and a release there.
pg_click() {
    pg_mouse press "$1" "$2"
    pg_mouse release "$1" "$2"
}

pg_quit() {
    th_send M-q
    local status
    status=$(th_wait_exit)
    [ "$status" = 0 ] || th_fail "exit status $status, want 0"
    th_check_restored
    if th_capture | grep -qF "Pattern:"; then th_fail "the program's screen stayed"; fi
}
