#!/usr/bin/env bash
# A terminal type with a description that can place the cursor starts, takes
# its size from the terminal (not from the description, which for many types
# gives none or 80 x 24), draws with the colours and line characters it has,
# reads keys, and gives the terminal back on the way out.
#   test_terminal_type.sh DEMO TERM
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
term=$2
colors=$(tput -T"$term" colors 2>/dev/null) || th_fail "$term: no description installed"

# An odd size, so that it can only have come from the terminal.
TH_TERM=$term th_start 91 27 -- "$demo" echo
th_wait_for "size 91x27  events 0"
screen=$(th_capture)
first=$(printf '%s\n' "$screen" | sed -n 1p)
last=$(printf '%s\n' "$screen" | sed -n 27p)
[ "${first:0:1}" = "┌" ] && [ "${first:90:1}" = "┐" ] && [ "${last:0:1}" = "└" ] ||
    th_fail "$term: no frame round the screen: $first / $last"

# The colours used on the screen: "3N"/"4N" for the basic eight, and the
# numbers of "38;5;N"/"48;5;N" (some terminals set even the basic eight so).
sgr=$(th_capture_attrs | grep -o $'\e\\[[0-9;:]*m' | sed $'s/\e\\[//; s/m$//')
indexed=$(printf '%s\n' "$sgr" | grep -oE '(^|;)[34]8;5;[0-9]+' | sed 's/.*;//' | sort -nu)
params=$(printf '%s\n' "$sgr" | sed -E 's/(^|;)[34]8;5;[0-9]+//g' | tr ';' '\n' | grep -v '^$' |
    sort -u)
basic=$(printf '%s\n' "$params" | grep -xE '3[0-7]|4[0-7]')
highest=$(printf '%s\n' "$indexed" | tail -n 1)
if [ "$colors" -ge 256 ]; then
    [ -n "$highest" ] && [ "$highest" -ge 16 ] ||
        th_fail "$term ($colors colours): no 256-colour sequences"
elif [ "$colors" -ge 8 ]; then
    [ -n "$basic$indexed" ] || th_fail "$term ($colors colours): no colours"
    [ -z "$highest" ] || [ "$highest" -lt 8 ] ||
        th_fail "$term ($colors colours): colour $highest used"
else
    [ -z "$basic$indexed" ] || th_fail "$term (no colours): colours used"
    printf '%s\n' "$params" | grep -qx 7 || th_fail "$term (no colours): no reverse video"
fi

th_send x
th_wait_for "key 'x'"
th_send C-q
status=$(th_wait_exit)
[ "$status" = 0 ] || th_fail "$term: exit status $status"
th_check_restored
echo "ok: $term, $colors colours"
