#!/usr/bin/env bash
# The About box at the terminal heights where its 11.75-row frame stands at
# a fraction of a cell: its top edge holds its title between whole corners,
# and nothing of its interior (the divider) shows through that edge. The
# main dialog's frame is whole too.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"

# top_edge_whole TITLE: the row holding TITLE runs from a corner to a corner
# with only line cells, the title and the frame controls between; the rows
# below it down to the bottom corners have side edges.
top_edge_whole() {
    th_capture | python3 -c '
import sys
title = sys.argv[1]
rows = sys.stdin.read().splitlines()
for top, line in enumerate(rows):
    if title not in line:
        continue
    at = line.index(title)
    left, right = line.rfind("┌", 0, at), line.find("┐", at)
    if left < 0 or right < 0:
        sys.exit("title %r outside its corners: %r" % (title, line))
    edge = line[left + 1:at] + line[at + len(title):right]
    if edge.strip("─ []≡▼"):
        sys.exit("the top edge holds %r" % edge)
    for row in rows[top + 1:]:
        if row[left:left + 1] == "└":
            if row[right:right + 1] != "┘" or row[left + 1:right].strip("─"):
                sys.exit("the bottom edge is broken: %r" % row)
            sys.exit(0)
        if row[left:left + 1] != "│" or row[right:right + 1] != "│":
            sys.exit("a side edge is broken: %r" % row)
    sys.exit("no bottom edge")
sys.exit("no %r on the screen" % title)
' "$1"
}

for size in 80x23 80x25 90x27 100x31 132x43 80x24; do
    PG_COLS=${size%x*} PG_ROWS=${size#*x} pg_start
    msg=$(top_edge_whole " Trovik " 2>&1) || th_fail "$size: main dialog: $msg"
    th_send M-Space
    th_wait_for "About..."
    th_send b
    th_wait_for "Designed & Developed by:"
    msg=$(top_edge_whole "About PM Trovik..." 2>&1) || th_fail "$size: About box: $msg"
    th_send Escape
    th_wait_gone "Designed & Developed by:"
    pg_quit
    th_cleanup
done
echo "ok"
