#!/usr/bin/env bash
# Start-up shows the main dialog centred with "*.*" and the drive list; a
# pattern and Enter fill the result list; no match brings up the message box;
# Quit ends the program with status 0 and the terminal restored. A drive map
# with blanks before its letters and a closing semicolon is taken.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
mkdir -p "$PG_C/DOCS" "$PG_D/NOTES"
echo readme >"$PG_C/README.TXT"
echo letter >"$PG_C/DOCS/LETTER.TXT"
echo memo >"$PG_D/NOTES/MEMO.TXT"
echo other >"$PG_C/OTHER.DOC"
pg_start

# Centred: as much room left as right, and above as below (within a cell).
box=$(pg_frame_box Trovik) || exit 1
read -r top bottom left right <<<"$box"
gap_l=$left
gap_r=$(( 79 - right ))
gap_t=$top
gap_b=$(( 23 - bottom ))
[ $(( gap_l - gap_r )) -ge -1 ] && [ $(( gap_l - gap_r )) -le 1 ] ||
    th_fail "not centred across: $gap_l left, $gap_r right"
[ $(( gap_t - gap_b )) -ge -1 ] && [ $(( gap_t - gap_b )) -le 1 ] ||
    th_fail "not centred down: $gap_t above, $gap_b below"
th_capture | grep -qF "Pattern:  [*.* " || th_fail "no *.* in the pattern field"
th_capture | grep -qF "[-D-]" || th_fail "no D: in the drive list"

# A pattern and Enter: both drives, in order, each directory under its header.
pg_replace_pattern '*.TXT'
th_send Enter
th_wait_for "MEMO.TXT"
screen=$(th_capture)
order=$(grep -oE '(README|LETTER|MEMO)\.TXT|C:\\DOCS|D:\\NOTES|^ *│ C: ' <<<"$screen" | tr -d ' │' | tr '\n' ' ')
[ "$order" = "C: README.TXT C:\\DOCS LETTER.TXT D:\\NOTES MEMO.TXT " ] ||
    th_fail "result lines in the wrong order: $order"
grep -qF "OTHER.DOC" <<<"$screen" && th_fail "a file that does not match was listed"

# Nothing matches: the message box, closed with Enter; the list stays empty.
pg_replace_pattern '*.ZZZ'
th_send Enter
th_wait_for "No files found matching criteria!"
th_send Enter
th_wait_gone "No files found matching criteria!"
th_capture | grep -qF "README.TXT" && th_fail "old lines left after a search without match"

pg_quit
th_cleanup

# The drive map written with a blank before a letter and a closing
# semicolon: both drives are there, D: searched as well.
th_start 80 24 -- env "OS2_DRIVES=C=$PG_C; D=$PG_D;" "$PG_TROVIK"
th_wait_for "[-D-]"
pg_replace_pattern 'MEMO.*'
th_send Enter
th_wait_for "MEMO.TXT"
pg_quit
echo "ok"
