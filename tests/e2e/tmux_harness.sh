# tmux_harness.sh: runs a terminal program inside tmux for end-to-end tests.
#
# Source it from a bash test script:
#
#   . "$(dirname "$0")/tmux_harness.sh"
#   th_require_tmux                         # exits 77 (CTest: skipped) without tmux
#   th_start 80 24 -- /path/to/program args # starts it in a fresh 80 x 24 pane
#   th_wait_for "some text"                 # waits until the screen shows it
#   th_wait_gone "some text"                # waits until it has gone
#   th_wait_screen "$screen"                # waits until the screen is exactly that
#   th_wait_until "what" cmd args           # waits until cmd succeeds
#   th_send Tab Enter M-q                   # keys, in tmux send-keys names
#   th_send_text 'typed text'               # literal text
#   th_send_hex 1b 5b 41                    # raw bytes, as a terminal sends them
#   th_capture > screen.txt                 # the screen as text
#   th_capture_attrs > screen.ans           # with SGR attribute sequences
#   th_resize 40 12                         # resizes the terminal
#   th_signal TERM                          # sends a signal to the program
#   th_wait_exit                            # waits for it to end; prints its status
#   th_modes                                # "cursor mouse alternate keypad" flags
#   th_wait_until "on" th_modes_are "0 1 1 0 0"   # the modes are those
#   th_check_restored                       # fails unless the terminal is as before
#   th_shell_start 80 24                    # an interactive shell, at "shell> "
#   th_shell_has_terminal "while stopped"   # fails unless the shell's terminal is as before
#   th_shell_exit                           # ends the shell
#   th_fail "message"                       # prints the screen and exits 1
#   th_make_scratch                         # makes $TH_SCRATCH for the test's own files
#
# Each test gets its own tmux server (socket -L trovik-e2e-<pid>) and, per
# th_start, its own directory $TH_DIR; th_cleanup kills the server and
# removes that directory. $TH_SCRATCH, made by th_make_scratch, is the one
# temporary tree of the test: it lasts from one th_start to the next. When
# the test ends, however it ends, the server and both directories go (the
# harness's EXIT trap, th_exit: a test that needs a trap of its own calls
# th_exit from it).
#
# The pane runs the program under a small sh wrapper that saves the line
# settings (stty -g) before and after it and its exit status (a program ended
# by signal N has status 128+N), then sleeps, so the pane keeps the modes and
# the screen the program left. The environment is fixed: TERM=tmux-256color
# (override with TH_TERM), LANG/LC_ALL=C.UTF-8 (TH_LANG), NO_COLOR unset
# unless TH_NO_COLOR is set (its value is passed on).
#
# Timeouts are in seconds (TH_TIMEOUT, default 10); waits poll every 50 ms.
# The harness exports LC_ALL=C.UTF-8 for the script that sources it.

TH_TIMEOUT=${TH_TIMEOUT:-10}
# The harness itself (tmux, grep, string lengths) works in UTF-8.
export LC_ALL=C.UTF-8
TH_SOCKET="trovik-e2e-$$"
TH_DIR=""
TH_SCRATCH=""
TH_TARGET="e2e:0.0"

th_tmux() { tmux -L "$TH_SOCKET" "$@"; }

th_require_tmux() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "SKIP: tmux is not installed" >&2
        exit 77
    fi
}

th_cleanup() {
    tmux -L "$TH_SOCKET" kill-server >/dev/null 2>&1 || true
    [ -n "$TH_DIR" ] && rm -rf "$TH_DIR"
}

th_make_scratch() {
    [ -n "$TH_SCRATCH" ] || TH_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/trovik-e2e-scratch.XXXXXX")
}

th_exit() {
    th_cleanup
    [ -z "$TH_SCRATCH" ] || rm -rf "$TH_SCRATCH"
}
trap th_exit EXIT

th_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$TH_DIR" ] && th_tmux has-session -t e2e 2>/dev/null; then
        echo "---- screen ----" >&2
        th_capture >&2
        echo "---- modes: $(th_modes) ----" >&2
    fi
    exit 1
}

# th_start COLS ROWS -- PROGRAM [ARGS...]
th_start() {
    local cols=$1 rows=$2
    shift 2
    [ "$1" = "--" ] && shift
    TH_DIR=$(mktemp -d "${TMPDIR:-/tmp}/trovik-e2e.XXXXXX")
    cat >"$TH_DIR/tmux.conf" <<EOF
set -g status off
set -g remain-on-exit on
set -g default-terminal "${TH_TERM:-tmux-256color}"
set -g escape-time 0
set -g history-limit 100
EOF
    # The wrapper: line settings before and after, and the exit status. The
    # command is quoted for bash (arguments may hold any bytes).
    local envs=(TERM="${TH_TERM:-tmux-256color}" LANG="${TH_LANG:-C.UTF-8}"
                LC_ALL="${TH_LANG:-C.UTF-8}")
    [ -n "${TH_NO_COLOR+set}" ] && envs+=(NO_COLOR="$TH_NO_COLOR")
    {
        printf 'dir=%q\n' "$TH_DIR"
        echo 'ulimit -c 0'
        echo 'stty -g >"$dir/stty.before" 2>/dev/null'
        printf '%q ' env -u NO_COLOR -u TMUX -u TMUX_PANE "${envs[@]}" "$@"
        echo
        echo 'echo $? >"$dir/status"'
        echo 'stty -g >"$dir/stty.after.tmp" 2>/dev/null'
        echo 'mv "$dir/stty.after.tmp" "$dir/stty.after"'
        # Stay, so the pane keeps the modes the program left behind.
        echo 'exec sleep 3600'
    } >"$TH_DIR/run.sh"
    th_tmux -f "$TH_DIR/tmux.conf" new-session -d -s e2e -x "$cols" -y "$rows" \
        "bash $TH_DIR/run.sh" || th_fail "tmux did not start"
}

th_send() { th_tmux send-keys -t "$TH_TARGET" "$@"; }
th_send_text() { th_tmux send-keys -t "$TH_TARGET" -l -- "$1"; }
th_send_hex() { th_tmux send-keys -t "$TH_TARGET" -H "$@"; }

th_capture() { th_tmux capture-pane -t "$TH_TARGET" -p; }
th_capture_attrs() { th_tmux capture-pane -t "$TH_TARGET" -p -e; }

# th_wait_for TEXT [TIMEOUT]: waits until the screen holds TEXT (fixed string).
th_wait_for() {
    local text=$1 limit=$(( ${2:-$TH_TIMEOUT} * 20 )) i=0
    while [ $i -lt $limit ]; do
        th_capture | grep -qF -- "$text" && return 0
        sleep 0.05
        i=$((i + 1))
    done
    th_fail "timed out waiting for: $text"
}

# th_wait_gone TEXT [TIMEOUT]: waits until the screen no longer holds TEXT.
th_wait_gone() {
    local text=$1 limit=$(( ${2:-$TH_TIMEOUT} * 20 )) i=0
    while [ $i -lt $limit ]; do
        th_capture | grep -qF -- "$text" || return 0
        sleep 0.05
        i=$((i + 1))
    done
    th_fail "timed out waiting for this to go: $text"
}

# th_wait_until "DESCRIPTION" COMMAND [ARGS...]: waits until COMMAND
# succeeds (it is run every 50 ms, TH_TIMEOUT seconds at most).
th_wait_until() {
    local what=$1 limit=$((TH_TIMEOUT * 20)) i=0
    shift
    while [ $i -lt $limit ]; do
        "$@" && return 0
        sleep 0.05
        i=$((i + 1))
    done
    th_fail "timed out waiting until: $what"
}

# th_wait_screen TEXT: waits until the whole screen reads TEXT.
th_screen_is() { [ "$(th_capture)" = "$1" ]; }
th_wait_screen() { th_wait_until "the screen is as expected" th_screen_is "$1"; }

th_resize() { th_tmux resize-window -t e2e -x "$1" -y "$2"; }

# The program's pid: the child of the wrapper shell in the pane (env has
# exec'd the program by then).
th_pid() {
    local sh_pid
    sh_pid=$(th_tmux display -p -t "$TH_TARGET" '#{pane_pid}')
    pgrep -P "$sh_pid" | head -n 1
}

th_signal() {
    local pid
    pid=$(th_pid)
    [ -n "$pid" ] || th_fail "no program to signal"
    kill -s "$1" "$pid"
}

# th_wait_exit [TIMEOUT]: waits for the program (and its wrapper) to end;
# prints the program's exit status.
th_wait_exit() {
    local limit=$(( ${1:-$TH_TIMEOUT} * 20 )) i=0
    while [ $i -lt $limit ]; do
        if [ -e "$TH_DIR/stty.after" ]; then
            cat "$TH_DIR/status" 2>/dev/null || echo "none"
            return 0
        fi
        sleep 0.05
        i=$((i + 1))
    done
    th_fail "the program did not end"
}

# Cursor visible, any mouse reporting, alternate screen, keypad (application
# cursor keys and keypad) modes of the pane: "1 0 0 0 0" is a plain terminal.
th_modes() {
    th_tmux display -p -t "$TH_TARGET" \
        '#{cursor_flag} #{mouse_any_flag} #{alternate_on} #{keypad_cursor_flag} #{keypad_flag}'
}

# th_modes_are MODES: the pane's modes are those (th_wait_until takes it).
th_modes_are() { [ "$(th_modes)" = "$1" ]; }

# After th_wait_exit: the modes are a plain terminal's and the line settings
# are the ones from before the program.
th_check_restored() {
    local modes
    modes=$(th_modes)
    [ "$modes" = "1 0 0 0 0" ] || th_fail "terminal modes not restored: $modes (want 1 0 0 0 0)"
    [ -s "$TH_DIR/stty.before" ] || th_fail "no line settings saved before the program"
    cmp -s "$TH_DIR/stty.before" "$TH_DIR/stty.after" ||
        th_fail "line settings not restored: $(cat "$TH_DIR/stty.before") -> $(cat "$TH_DIR/stty.after")"
}

# th_shell_start COLS ROWS: an interactive shell with job control in a fresh
# pane, for a program started from it (Ctrl+Z, fg), at its prompt "shell> ",
# its line settings noted for th_shell_has_terminal.
th_shell_start() {
    th_start "$1" "$2" -- bash --norc --noprofile -i
    th_send_text "PS1='shell> '; stty -g >$TH_DIR/shell.stty"
    th_send Enter
    th_wait_for "shell> "
}

# th_shell_has_terminal WHEN: the shell has the terminal as it was at its
# start: the modes a plain terminal's and the line settings the same.
th_shell_has_terminal() {
    local modes
    modes=$(th_modes)
    [ "$modes" = "1 0 0 0 0" ] || th_fail "modes $1: $modes (want 1 0 0 0 0)"
    rm -f "$TH_DIR/shell.now"
    th_send_text "stty -g >$TH_DIR/shell.now"
    th_send Enter
    th_wait_until "the shell read the line settings $1" test -s "$TH_DIR/shell.now"
    cmp -s "$TH_DIR/shell.stty" "$TH_DIR/shell.now" ||
        th_fail "line settings $1: $(cat "$TH_DIR/shell.stty") -> $(cat "$TH_DIR/shell.now")"
}

# th_shell_exit: ends the shell of th_shell_start.
th_shell_exit() {
    th_send_text exit
    th_send Enter
    th_wait_exit >/dev/null
}
