#!/usr/bin/env bash
# A result line wider than the list shows whole on the bottom row while it
# is selected and the list has the focus; a line that fits, or the focus
# elsewhere, leaves the row empty. A name holding escape sequences is shown
# there as harmlessly as in the list.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
a=$(printf 'A%.0s' {1..24})
b=$(printf 'B%.0s' {1..24})
mkdir -p "$PG_C/$a/$b/CCCCCC"
: >"$PG_C/$a/$b/CCCCCC/HIT.TXT"
evil=$'evil\e]2;PWNED\a\e[31mXXXXXXXXXXXXXXXXXXXXXXXX.TXT'
: >"$PG_C/$evil"
header="C:\\$a\\$b\\CCCCCC"
pg_start

th_send_text '*'
th_wait_for "[* "
th_send Enter
th_wait_for "HIT.TXT"

bottom() { th_capture | sed -n 24p; }
bottom_is() { [ "$(bottom | sed 's/ *$//')" = "$1" ]; }
bottom_has() { bottom | grep -qF -- "$1"; }
# Into the result list; its lines: C:, the evil file, the long header, HIT.TXT.
th_send BTab Home
th_wait_until "a line that fits: nothing below" bottom_is ""
th_send Down
th_wait_until "the long file line shown whole" bottom_has "XXXX.TXT"
bottom_has "]2;PWNED" || th_fail "the name's text not shown"
[ "$(th_tmux display -p -t "$TH_TARGET" '#{pane_title}')" != PWNED ] || th_fail "title was set"
if th_capture_attrs | sed -n 24p | grep -qF $'\e[31m'; then th_fail "colour leaked"; fi
th_send Down
th_wait_until "the long header shown whole" bottom_is "$header"
th_send Down
th_wait_until "the selection moved on to a line that fits" bottom_is ""
th_send Up
th_wait_until "the long header again" bottom_is "$header"
th_send Tab
th_wait_until "the focus moved on" bottom_is ""

pg_quit
echo "ok"
