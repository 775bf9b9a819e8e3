#!/usr/bin/env bash
# Selecting a .EXE line enables Run; Enter on it starts the program (which
# writes its marker) and the dialog becomes an icon; Enter restores it with
# the same lines. A twin whose name ends in a blank is never listed, so it
# can neither be started nor make Run start the other. A script started from
# its line sees its real host path as $0; a listed program that is gone is
# not replaced by a neighbour whose name differs only in case.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/BIN"
cp "$PG_MARKER_PROGRAM" "$PG_C/BIN/PROG.EXE"
echo text >"$PG_C/BIN/READ.TXT"
printf '#!/bin/sh\necho twin >>"$TROVIK_MARKER"\n' >"$PG_C/BIN/PROG.EXE "
chmod 755 "$PG_C/BIN/PROG.EXE "
mkdir -p "$PG_D/S" "$PG_D/T"
printf '#!/bin/sh\necho "script $0" >>"$TROVIK_MARKER"\n' >"$PG_D/S/PROGRAM.EXE"
chmod 755 "$PG_D/S/PROGRAM.EXE"
cp "$PG_MARKER_PROGRAM" "$PG_D/T/PROGGONE.EXE"
pg_start

pg_replace_pattern 'PROG*'
th_send Enter
th_wait_for "PROG.EXE"
[ "$(th_capture | grep -c "PROG.EXE")" = 1 ] || th_fail "want one PROG.EXE line"
# The Run button's look while it is disabled.
disabled=$(pg_attrs_at "Run   ]") || exit 1

# Into the result list (backwards from the pattern field), onto the header
# line, then onto the program's line.
header=$(pg_attrs_at 'C:\BIN') || exit 1
th_send BTab
th_wait_until "the result list takes the focus" pg_look_changed 'C:\BIN' "$header"
header=$(pg_attrs_at 'C:\BIN') || exit 1
th_send Home
th_wait_until "Home selects the header line" pg_look_changed 'C:\BIN' "$header"
[ "$(pg_attrs_at "Run   ]")" = "$disabled" ] || th_fail "Run enabled on a header line"
th_send Down
th_wait_until "Run enabled on the .EXE line" pg_look_changed "Run   ]" "$disabled"

[ -e "$PG_MARKER" ] && th_fail "the program ran before it was asked to"
th_send Enter
th_wait_until "the program started (its marker)" test -s "$PG_MARKER"
[ "$(cat "$PG_MARKER")" = started ] || th_fail "marker holds: $(cat "$PG_MARKER")"

# The dialog is an icon now: no frame, no pattern field; the title below the icon.
th_wait_gone "Pattern:"
th_capture | tail -n 3 | grep -qF "Trovik" || th_fail "no icon titled Trovik"

# Enter restores it, with the same lines.
th_send Enter
th_wait_for "Pattern:"
th_capture | grep -qF "PROG.EXE" || th_fail "the result lines did not come back"
[ "$(pg_attrs_at "Run   ]")" = "$disabled" ] && th_fail "Run no longer enabled after restore"

# double_click TEXT: runs the line that shows TEXT.
double_click() {
    local col row
    read -r col row <<<"$(pg_at "$1")" || exit 1
    pg_click "$col" "$row"
    pg_click "$col" "$row"
}

# The script's $0 is its host path, not a descriptor's name.
double_click "PROGRAM.EXE"
th_wait_until "the script ran" grep -q '^script ' "$PG_MARKER"
[ "$(grep '^script ' "$PG_MARKER")" = "script $PG_D/S/PROGRAM.EXE" ] ||
    th_fail "the script saw: $(grep '^script ' "$PG_MARKER")"
th_wait_gone "Pattern:"
th_send Enter
th_wait_for "Pattern:"

# PROGGONE.EXE is gone; proggone.exe beside it is another program.
rm "$PG_D/T/PROGGONE.EXE"
printf '#!/bin/sh\necho neighbour >>"$TROVIK_MARKER"\n' >"$PG_D/T/proggone.exe"
chmod 755 "$PG_D/T/proggone.exe"
double_click "PROGGONE.EXE"
th_wait_for "Unable to execute file!"
th_send Enter
th_wait_gone "Unable to execute file!"
grep -q neighbour "$PG_MARKER" && th_fail "Run started the neighbour"
[ "$(grep -c . "$PG_MARKER")" = 2 ] || th_fail "marker holds: $(cat "$PG_MARKER")"

pg_quit
echo "ok"
