#!/usr/bin/env bash
# The result list of the real program comes in name order, whatever order
# the host directory keeps: in each directory its files, ASCII letters
# without regard to case and then by bytes ("ALPHA.TXT" before "alpha.txt",
# "_" before the letters and "~" after them), then its subdirectories one
# after the other in the same order, each under its header line.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
# Made in an order that is neither the name order nor its reverse.
for f in '~.txt' ALPHA.TXT _x.txt Zeta.TXT alpha.txt; do
    echo "$f" >"$PG_C/$f"
done
for d in sub _u Early; do
    mkdir "$PG_C/$d"
    echo "$d" >"$PG_C/$d/F.TXT"
done
if [ "$(ls -U "$PG_C" | tr '\n' ' ')" = "$(ls -U "$PG_C" | LC_ALL=C sort -f | tr '\n' ' ')" ]; then
    echo "SKIP: this file system keeps names in order itself" >&2
    exit 77
fi
pg_start

th_send Enter
# The search is over once the top row holds its final word.
search_over() { [[ "$(th_capture | sed -n 1p)" == " 12 lines"* ]]; }
th_wait_until "the search over" search_over
# The first word of each row of the result list, top to bottom.
listed=$(th_capture | python3 -c '
import sys
words = []
for line in sys.stdin.read().split("\n"):
    if line.startswith("    │ ") and "│" in line[6:]:
        inner = line[6:line.index("│", 6)].split()
        if inner and inner[0] not in ("Pattern:", "▲", "█", "░", "▼"):
            words.append(inner[0])
print(" ".join(words))
')
want='C: _x.txt ALPHA.TXT alpha.txt Zeta.TXT ~.txt C:\_u F.TXT C:\Early F.TXT C:\sub F.TXT'
[ "$listed" = "$want" ] || th_fail "listed in this order: $listed (want $want)"

pg_quit
echo "ok"
