#!/usr/bin/env bash
# Editing the pattern as entry fields do: the field's text selected when the
# focus comes from the keyboard (the start, Tab), so typing replaces it; the
# selection seen apart from the rest of the field, in colour and without;
# Shift+Home, Ctrl+Left, a double click and a drag.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
echo text >"$PG_C/ABC.TXT"

for colours in yes no; do
    if [ "$colours" = no ]; then TH_NO_COLOR=1; fi
    pg_start
    # At the start the field has the focus and its text is selected: it
    # does not look like the field's bracket, in the field's focused look.
    bracket=$(pg_attrs_at "[*.*") || exit 1
    [ "$(pg_attrs_at "*.* ")" != "$bracket" ] || th_fail "the selection does not show ($colours colours)"
    th_send End
    unselected() { [ "$(pg_attrs_at "*.* ")" = "$bracket" ]; }
    th_wait_until "End leaves the selection ($colours colours)" unselected
    pg_quit
    th_cleanup
    unset TH_NO_COLOR
done

pg_start
th_send_text 'ABC.TXT'
th_wait_for "[ABC.TXT "
# Tab away and back: the text is selected again; typing replaces it.
th_send Tab BTab
th_send_text '*.DOC'
th_wait_for "[*.DOC "
# Shift+Home selects back to the start.
th_send End S-Home
th_send_text 'A*'
th_wait_for "[A* "
# Ctrl+Left goes back a word.
th_send End
th_send_text '.TXT'
th_wait_for "[A*.TXT "
th_send C-Left
th_send_text 'X'
th_wait_for "[A*.XTXT "
# A double click on a word selects it.
read -r col row <<<"$(pg_at "XTXT ")"
pg_mouse press "$col" "$row"
pg_mouse release "$col" "$row"
pg_mouse press "$col" "$row"
pg_mouse release "$col" "$row"
th_send_text 'TXT'
th_wait_for "[A*.TXT "
# A drag from the first character to the dot selects "A*".
read -r col row <<<"$(pg_at "A*.TXT ")"
pg_mouse press "$col" "$row"
pg_mouse drag $((col + 1)) "$row"
pg_mouse drag $((col + 2)) "$row"
pg_mouse release $((col + 2)) "$row"
th_send_text 'ABC'
th_wait_for "[ABC.TXT "
# And the pattern works.
th_send Enter
th_wait_for "  ABC.TXT"

pg_quit
echo "ok"
