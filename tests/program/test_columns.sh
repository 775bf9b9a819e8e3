#!/usr/bin/env bash
# Names outside ASCII in the result list of the real program: every file
# line's size stands in the same screen column, counted as a terminal counts
# cells (wide characters two, combining marks none), and a decomposed letter
# shows with its mark.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
names=(
    'PLAIN.TXT'
    $'\xC3\x84\xC3\x96\xC3\x9C.TXT'                           # ÄÖÜ.TXT
    $'\xE4\xB8\xAD\xE6\x96\x87.TXT'                           # 中文.TXT
    $'\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D.EXE'   # 日本語名.EXE, twelve cells
    $'Cafe\xCC\x81.TXT'                                       # Café, decomposed
    $'BAD\xFF.TXT'                                            # an invalid byte
)
for n in "${names[@]}"; do
    head -c 4242 /dev/zero >"$PG_C/$n"
done
pg_start

th_send Enter
th_wait_for "PLAIN.TXT"
screen=$(th_capture)

# The cells before the size on each file line, and the lines found.
report=$(printf '%s\n' "$screen" | python3 -c '
import sys, unicodedata
def cells(s):
    n = 0
    for ch in s:
        if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me"):
            continue
        n += 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
    return n
for line in sys.stdin.read().split("\n"):
    at = line.find("   4242 ")
    if at >= 0:
        print(cells(line[:at]))
')
[ "$(printf '%s\n' "$report" | wc -l)" -eq ${#names[@]} ] ||
    th_fail "want ${#names[@]} file lines, the sizes stand at: $report"
[ "$(printf '%s\n' "$report" | sort -u | wc -l)" -eq 1 ] ||
    th_fail "the size columns do not line up: $report"
printf '%s\n' "$screen" | grep -qF $'  Cafe\xCC\x81.TXT' ||
    th_fail "the decomposed name is not shown with its mark"

pg_quit
echo "ok"
