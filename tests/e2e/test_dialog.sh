#!/usr/bin/env bash
# The demo dialog through the window manager, in a real terminal at 80 x 24:
# every control drawn, keys move the focus and press buttons, a long search
# shows the busy sign and its results as they come, a resize to 40 x 12 and
# back redraws the same screen (the dialog, pushed onto the small screen,
# back where its centre was), an item holding escape sequences is shown
# harmlessly, NO_COLOR takes the colours away, and the terminal is given back
# on Quit and on SIGTERM.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1
evil=$'evil\e]2;PWNED\a\e[31m.TXT'

# row_of TEXT: the screen row (1-based) that holds TEXT.
row_of() { th_capture | grep -nF -- "$1" | head -n 1 | cut -d: -f1; }
# At 40 x 12 the dialog, cut off at the top and the right, is moved so its
# top left corner is the screen's: the screen shows that only if redrawn.
redrawn_at_40() { th_capture | head -n 1 | grep -q '^┌\[≡\]'; }
# corner SCREEN: "ROW COL" of the dialog's top left corner in SCREEN.
corner() {
    printf '%s\n' "$1" | python3 -c '
import sys
for row, line in enumerate(sys.stdin.read().splitlines()):
    if "┌[≡]" in line:
        print(row, line.index("┌[≡]"))
        sys.exit(0)
sys.exit(1)
'
}
# back_at SCREEN: back at 80 x 24 from a smaller screen, where the dialog
# was pushed onto it, the dialog's centre is where it was, so the screen is
# SCREEN again (only if redrawn whole: the terminal kept what the small
# screen showed in its top left corner). The top row, where the search's
# final word stays, is left out: SCREEN has it blank.
below_top_is() { [ "$(th_capture | sed '1s/.*//')" = "$1" ]; }
back_at() {
    corner "$1" >/dev/null || th_fail "no corner on the screen to go back to"
    th_wait_until "the screen below its top row is as expected" below_top_is "$1"
}

# focused WORD: the row holding WORD is drawn with the focus colour.
focused() { th_capture_attrs | grep -aF -- "$1" | grep -qF '48;5;117'; }

th_start 80 24 -- "$demo" dialog "$evil"
th_wait_for "Ready"
screen=$(th_capture)
for text in "Trovik demo" "[≡]" "[▼]" "Name:" "[*.*" "AUTOEXEC.BAT" "wide 中文.TXT" "café.TXT" \
    "[ Search  ]" "[   Run   ]" "[  Quit   ]" "▲" "▼" "Ready"; do
    printf '%s\n' "$screen" | grep -qF -- "$text" || th_fail "not drawn: $text"
done
# The frame is one rectangle, the controls inside it, nothing overlapping:
# the left column of text and the right column of buttons never share cells.
top=$(row_of "Trovik demo")
bottom=$(row_of "└")
[ $((bottom - top)) -ge 10 ] || th_fail "dialog rows $top..$bottom"
left=$(printf '%s\n' "$screen" | sed -n "${top}p" | grep -ob '┌' | cut -d: -f1)
[ "$(printf '%s\n' "$screen" | sed -n "${bottom}p" | grep -ob '└' | cut -d: -f1)" = "$left" ] ||
    th_fail "frame corners not aligned"
[ "$(row_of "[ Search  ]")" -lt "$(row_of "[   Run   ]")" ] &&
    [ "$(row_of "[   Run   ]")" -lt "$(row_of "[  Quit   ]")" ] || th_fail "buttons out of order"
# The outside item: escape sequences shown as stand-ins, without effect.
th_wait_for "evil�]2;PWNED��[31m.TXT"
[ "$(th_tmux display -p -t "$TH_TARGET" '#{pane_title}')" != PWNED ] || th_fail "title was set"
if th_capture_attrs | grep -aF ".TXT" | grep -qF $'\e[31m'; then th_fail "colour leaked"; fi

# Keys: typing goes into the entry field (it has the focus and the cursor;
# End leaves the text it selected on getting the focus).
[ "$(th_modes | cut -d' ' -f1)" = 1 ] || th_fail "no text cursor in the entry field"
th_send End x
th_wait_for "[*.*x"
# Tab to the list, Down selects; Tab to Search, Tab to Quit (Run is
# disabled), Shift+Tab back to Search.
th_send Tab Down
th_wait_for "Selected item"
th_send Tab
th_wait_until "Tab reaches Search" focused "earch"
th_send Tab
th_wait_until "Tab reaches Quit" focused "uit"
focused "earch" && th_fail "Search still looks focused"
th_send BTab
th_wait_until "Shift+Tab goes back to Search" focused "earch"
focused "uit" && th_fail "Quit still looks focused"

# Enter presses Search: long work with the wait pointer up; the busy sign
# shows and results appear while it runs, then the sign goes.
# One screen holds both, so a slow look at it cannot come after the search.
busy_with_results() {
    local screen
    screen=$(th_capture)
    printf '%s\n' "$screen" | sed -n 1p | grep -qE 'Wait$' &&
        printf '%s\n' "$screen" | grep -qF "FOUND0001.TXT"
}
th_send Enter
th_wait_until "results shown with the busy sign up" busy_with_results
th_wait_for "Search done: 1200 items"
th_wait_gone "Wait"
# The work's final word stays on the top row until the next key; the keys
# that move the dialog back below take it away.
final_word_shown() { th_capture | sed -n 1p | grep -qE '^ 1200 lines$'; }
th_wait_until "the final word of the search" final_word_shown

# Resize to 40 x 12 and back: the same screen as before.
before=$(th_capture | sed '1s/.*//')
th_resize 40 12
th_wait_until "redrawn at 40 x 12" redrawn_at_40
th_resize 80 24
back_at "$before"

# Tiny sizes, down to 1 x 1, one after the other: nothing fails, and back at
# 80 x 24 (the dialog moved back) the screen is as before.
for size in "1 1" "2 2" "1 5" "7 1" "20 6"; do
    # shellcheck disable=SC2086
    th_resize $size
    sleep 0.1
done
th_resize 80 24
back_at "$before"

# A resize in the middle of a search: the screen follows at once, busy sign
# and all, and once the search is over it is whole at the old size again.
th_send Enter
th_wait_for "FOUND0001.TXT"
th_resize 40 12
busy_at_40() {
    local first
    first=$(th_capture | sed -n 1p)
    [[ "$first" == *Wait ]] && [ "${#first}" -eq 40 ]
}
th_wait_until "redrawn at 40 x 12 while busy" busy_at_40
th_resize 80 24
th_wait_for "Search done: 1200 items"
th_wait_gone "Wait"
back_at "$before"
during=$(th_capture | sed '1s/.*//')
th_resize 40 12
th_wait_until "redrawn at 40 x 12" redrawn_at_40
th_resize 80 24
back_at "$during"

# Alt+Q presses Quit: the dialog ends and the terminal is as before.
th_send M-q
[ "$(th_wait_exit)" = 0 ] || th_fail "bad exit"
th_check_restored
th_wait_for "demo: dialog ended with 105"
th_cleanup

# NO_COLOR: no colour at all; the title bar in reverse video.
TH_NO_COLOR=1 th_start 80 24 -- "$demo" dialog
th_wait_for "Ready"
if th_capture_attrs | grep -aqE $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|38|48)[;m]'; then
    th_fail "colours with NO_COLOR"
fi
th_capture_attrs | grep -aF "Trovik demo" | grep -qE $'\e\\[([0-9;]*;)?7[;m]' ||
    th_fail "title bar not in reverse video"
# SIGTERM during a search: the terminal is given back all the same.
th_send Tab Tab Enter
th_wait_for "FOUND0001.TXT"
th_signal TERM
[ "$(th_wait_exit)" = 143 ] || th_fail "SIGTERM did not end the program by that signal"
th_check_restored
echo "ok"
