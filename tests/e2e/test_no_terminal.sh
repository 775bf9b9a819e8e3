#!/usr/bin/env bash
# Without a terminal on standard input and output the program says so in one
# line on standard error and ends with status 1, writing nothing else.
demo=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {
    local what=$1 status=$2
    [ "$status" = 1 ] || fail "$what: status $status, want 1"
    [ ! -s "$dir/out" ] || fail "$what: wrote to standard output: $(od -c "$dir/out" | head -3)"
    [ "$(wc -l <"$dir/err")" = 1 ] || fail "$what: want one line on stderr, got: $(cat "$dir/err")"
    grep -q "terminal" "$dir/err" || fail "$what: message does not say why: $(cat "$dir/err")"
    if grep -q $'\033' "$dir/err"; then fail "$what: escape sequences on stderr"; fi
}

"$demo" echo </dev/null >"$dir/out" 2>"$dir/err"
check "stdin /dev/null" $?
echo | "$demo" echo >"$dir/out" 2>"$dir/err"
check "stdin a pipe" $?
# Standard input may be a terminal while standard output is not; under CTest
# neither is, which the two cases above cover.
echo "ok: $(cat "$dir/err")"
