#!/usr/bin/env bash
# --help (and -h) and --version without a terminal: the text on standard output,
# nothing on standard error, status 0, before the drive map or the terminal
# are looked at. A text that cannot be written is a failure (status 1, one
# line on standard error). Any other argument is ignored: the program goes on
# to start, and here, without a terminal, says it needs one.
#
#   test_help_no_terminal.sh TROVIK VERSION
trovik=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run NAME ENV... -- ARGS...: the program with stdin /dev/null, stdout and
# stderr to files; sets $status.
run() {
    local name=$1
    shift
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    env "${envs[@]}" "$trovik" "$@" </dev/null >"$dir/out" 2>"$dir/err"
    status=$?
    what="$name ($*)"
}

answered() {  # WANT_FIRST_LINE
    [ "$status" = 0 ] || fail "$what: status $status, stderr: $(cat "$dir/err")"
    [ ! -s "$dir/err" ] || fail "$what: wrote to standard error: $(cat "$dir/err")"
    [ "$(head -n 1 "$dir/out")" = "$1" ] || fail "$what: first line $(head -n 1 "$dir/out")"
    if grep -q $'\033' "$dir/out"; then fail "$what: escape sequences in the output"; fi
}

help_first="Usage: trovik [-h | --help | --version]"
run "plain" -- --help
answered "$help_first"
cp "$dir/out" "$dir/help"
[ "$(wc -l <"$dir/help")" -gt 20 ] || fail "the help is short: $(cat "$dir/help")"
# Every line fits a terminal 80 columns wide.
awk 'length($0) > 79 { print; bad = 1 } END { exit bad }' "$dir/help" >"$dir/long" ||
    fail "help lines longer than 79 columns: $(cat "$dir/long")"
for heading in "Options:" "Keys:" "Mouse:" "Settings (environment variables):"; do
    grep -qxF "$heading" "$dir/help" || fail "no \"$heading\" in the help"
done

# Each case: a name, the environment, --, the arguments, and the first line
# it must print.
run "version" -- --version
answered "trovik $version"
[ "$(wc -l <"$dir/out")" = 1 ] || fail "version: more than one line: $(cat "$dir/out")"
run "the short form" -- -h
answered "$help_first"
cmp -s "$dir/out" "$dir/help" || fail "-h answers otherwise than --help"
run "among other arguments" -- -x '*.EXE' --help extra
answered "$help_first"
cmp -s "$dir/out" "$dir/help" || fail "the help differs with other arguments"
run "the first of the two" -- --version --help
answered "trovik $version"
run "the first of the two" -- --help --version
answered "$help_first"
run "a malformed drive map" OS2_DRIVES='C=relative' -- --help
answered "$help_first"
run "a terminal type that cannot work" TERM=dumb -- --version
answered "trovik $version"
run "no environment at all" -i -- --help
answered "$help_first"

# A pipe on both sides.
echo | "$trovik" --help 2>"$dir/err" | cat >"$dir/out"
status=${PIPESTATUS[1]}
what="through pipes"
answered "$help_first"

# Standard output that cannot take the text.
for target in /dev/full closed; do
    if [ "$target" = closed ]; then
        "$trovik" --version </dev/null >&- 2>"$dir/err"
    else
        "$trovik" --version </dev/null >"$target" 2>"$dir/err"
    fi
    status=$?
    [ "$status" = 1 ] || fail "stdout $target: status $status, want 1"
    [ "$(wc -l <"$dir/err")" = 1 ] || fail "stdout $target: want one line on stderr: $(cat "$dir/err")"
    grep -q "cannot write the version" "$dir/err" || fail "stdout $target: $(cat "$dir/err")"
done

# Not options: ignored, so the program starts and needs a terminal.
for args in "--helpme" "-H" "--Help" "-- --help" "--version=1" "help"; do
    # shellcheck disable=SC2086
    run "ignored" -- $args
    [ "$status" = 1 ] || fail "$what: status $status, want 1 (no terminal)"
    [ ! -s "$dir/out" ] || fail "$what: printed $(head -n 3 "$dir/out")"
    grep -q "must be a terminal" "$dir/err" || fail "$what: stderr $(cat "$dir/err")"
done
echo "ok"
