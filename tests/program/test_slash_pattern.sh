#!/usr/bin/env bash
# A pattern written the host's way, with '/' between directories, finds
# what the same pattern with backslashes finds: the header lines show the
# backslash, and a program found so starts from its line as listed.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/Music/Old" "$PG_C/BIN"
touch "$PG_C/Music/track1.ogg" "$PG_C/Music/track2.ogg" "$PG_C/Music/Old/track1b.ogg" \
    "$PG_C/track1.txt"
cp "$PG_MARKER_PROGRAM" "$PG_C/BIN/PROG.EXE"
pg_start

pg_replace_pattern 'Music/track1*'
th_send Enter
th_wait_for "track1b.ogg"
screen=$(th_capture)
grep -qE '│ C:\\Music +│' <<<"$screen" || th_fail "no header C:\\Music"
grep -qE '│ C:\\Music\\Old +│' <<<"$screen" || th_fail "no header C:\\Music\\Old"
grep -qF "track1.ogg" <<<"$screen" || th_fail "track1.ogg not found"
grep -qF "track2.ogg" <<<"$screen" && th_fail "track2.ogg does not match"
grep -qF "track1.txt" <<<"$screen" && th_fail "the walk began above Music"
grep -qF "/" <<<"$(sed -n '2,$p' <<<"$screen" | grep -F 'C:')" && th_fail "a header shows '/'"

# The program found through bin/ starts from its line, as listed.
pg_replace_pattern 'bin/*.exe'
th_send Enter
th_wait_for "PROG.EXE"
th_capture | grep -qE '│ C:\\bin +│' || th_fail "no header C:\\bin as typed"
th_send BTab Home Down
[ -e "$PG_MARKER" ] && th_fail "the program ran before it was asked to"
th_send Enter
th_wait_until "the program started (its marker)" test -s "$PG_MARKER"
th_wait_gone "Pattern:"
th_send Enter
th_wait_for "Pattern:"

pg_quit
echo "ok"
