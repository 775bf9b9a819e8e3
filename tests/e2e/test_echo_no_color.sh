#!/usr/bin/env bash
# Colours: 256 colours on a 256-colour terminal, the 8 basic ones on an
# 8-colour terminal, none at all with NO_COLOR set (non-empty) or on a
# monochrome terminal, where attributes (reverse, bold, dim, underline)
# carry the same distinctions.
. "$(dirname "$0")/tmux_harness.sh"
th_require_tmux
demo=$1

# The SGR parameters on the screen, one per line.
sgr_params() {
    th_capture_attrs | grep -o $'\e\\[[0-9;:]*m' | sed $'s/\e\\[//; s/m$//' | tr ';' '\n' |
        grep -v '^$' | sort -u
}

# look TERM NO_COLOR(or -) WANT: WANT is 256, 8 or none.
look() {
    local term=$1 nc=$2 want=$3
    if [ "$nc" = - ]; then unset TH_NO_COLOR; else TH_NO_COLOR=$nc; fi
    TH_TERM=$term th_start 80 24 -- "$demo" echo
    th_wait_for "events 0"
    local params
    params=$(sgr_params)
    local p256=0 p8=0
    printf '%s\n' "$params" | grep -qxE '38|48' && p256=1
    printf '%s\n' "$params" | grep -qxE '3[0-7]|4[0-7]' && p8=1
    case $want in
        256) [ $p256 = 1 ] || th_fail "$term NO_COLOR=$nc: no 256-colour sequences" ;;
        8) [ $p8 = 1 ] && [ $p256 = 0 ] || th_fail "$term NO_COLOR=$nc: want the 8 colours only" ;;
        none)
            [ $p8 = 0 ] && [ $p256 = 0 ] || th_fail "$term NO_COLOR=$nc: colours used: $params"
            # The active title is reverse video, disabled text dim where the
            # terminal has dim (xterm-mono has not).
            printf '%s\n' "$params" | grep -qx 7 || th_fail "$term NO_COLOR=$nc: no reverse video"
            if [ "$term" != xterm-mono ]; then
                printf '%s\n' "$params" | grep -qx 2 || th_fail "$term NO_COLOR=$nc: no dim text"
            fi
            ;;
    esac
    th_send C-q
    [ "$(th_wait_exit)" = 0 ] || th_fail "$term NO_COLOR=$nc: bad exit"
    th_check_restored
    th_cleanup
}

look tmux-256color - 256
look tmux-256color 1 none
look tmux-256color "" 256  # set but empty: colours stay
look xterm - 8
look xterm 1 none
look xterm-mono - none
echo "ok"
