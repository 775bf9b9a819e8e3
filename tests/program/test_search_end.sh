#!/usr/bin/env bash
# The end of a search says how it went: the top row keeps the count of
# lines found and how many directories could not be searched (a path too
# long for the system, a directory that cannot be read) until the next key.
# A search that finds nothing ends with its message box; while the box
# waits, the top row shows nothing of the search, and the final word comes
# once it is answered. Unreadable directories need a process without the
# power to read anything, so the program runs without the capabilities that
# override file permissions (setpriv), or the test says it cannot.
. "$(dirname "$0")/program_harness.sh"
pg_setup "$@"
command -v setpriv >/dev/null 2>&1 || { echo "SKIP: no setpriv"; exit 77; }

a=$(printf 'A%.0s' $(seq 100))
b=$(printf 'B%.0s' $(seq 100))
far=$(printf 'X%.0s' $(seq 60))        # C:\A...\B...\X...: 265 characters
mkdir -p "$PG_C/$a/$b/$far" "$PG_C/OPEN" "$PG_C/SHUT"
touch "$PG_C/ROOT.TXT" "$PG_C/OPEN/IN.TXT" "$PG_C/$a/$b/$far/FAR.TXT" "$PG_C/SHUT/HID.TXT"
chmod 0300 "$PG_C/SHUT"   # its owner may write it (so it is entered), not read it
top() { th_capture | sed -n 1p; }
top_is() { [ "$(top)" = "$1" ]; }
blank_top() { [ -z "$(top | tr -d ' ')" ]; }

th_start 80 24 -- env "OS2_DRIVES=C=$PG_C" setpriv --inh-caps=-all \
    --bounding-set=-dac_override,-dac_read_search "$PG_TROVIK"
th_wait_for "[-C-]"
# A program that can still read the shut directory would find HID.TXT.
th_send_text '*.TXT'
th_wait_for "[*.TXT "
th_send Enter
th_wait_for "IN.TXT"
want=" 4 lines  not searched: 1 path too long, 1 unreadable"
th_wait_until "the final word of the search" top_is "$want"
th_capture | grep -qF "HID.TXT" && { echo "SKIP: the shut directory can be read"; exit 77; }
th_capture | grep -qF "FAR.TXT" && th_fail "the directory beyond the path limit was searched"
th_send Tab
th_wait_until "the final word gone at the next key" blank_top
th_send BTab

# Nothing found: the box, with nothing of the search above it, then the word.
pg_replace_pattern 'NONE.XYZ'
th_send Enter
th_wait_for "No files found matching criteria!"
# The box and the top row are drawn in one frame.
blank_top || th_fail "the top row shows the search while the box waits: $(top)"
th_send Enter
th_wait_gone "No files found matching criteria!"
th_wait_until "the final word after the box" top_is \
    " 0 lines  not searched: 1 path too long, 1 unreadable"

pg_quit
echo "ok"
