#!/usr/bin/env bash
# In a Latin-1 locale the result list shows the accented letters of a name
# as themselves, as Latin-1 can; a letter Latin-1 does not hold is a '?',
# and the frame is drawn with the terminal's line set. The locale is made
# with localedef in a scratch directory (LOCPATH), or the test says it
# cannot.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
locales="$PG_TREES/locales"
mkdir -p "$locales"
localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1 ||
    { echo "SKIP: localedef could not make a Latin-1 locale"; exit 77; }
touch "$PG_C/"$'na\xc3\xafve caf\xc3\xa9.txt' "$PG_C/"$'\xc5\x82odz.txt'

# A terminal that shows Latin-1 (tmux shows UTF-8 alone).
TH_LANG=en_US.ISO-8859-1 th_start 80 24 -- env LOCPATH="$locales" "OS2_DRIVES=C=$PG_C" \
    python3 "$PG_DIR/latin1_terminal.py" "$PG_TROVIK"
th_wait_for "[-C-]"
th_send Enter
th_wait_for "odz.txt"
screen=$(th_capture)
grep -qF "   naïve café.txt" <<<"$screen" || th_fail "the Latin-1 letters are not shown: $(grep -F txt <<<"$screen")"
grep -qF "   ?odz.txt" <<<"$screen" || th_fail "a letter Latin-1 lacks is not a '?'"
# tmux keeps line-drawing cells as the set's letters ("lqk" for "┌─┐").
grep -qE '^ *l.*qq Trovik qq.*k$' <<<"$screen" || th_fail "no line-drawing frame"
pg_quit
echo "ok"
