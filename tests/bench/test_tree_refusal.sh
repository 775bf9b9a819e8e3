#!/usr/bin/env bash
# The benchmarks make their tree only where no one else's files are: given
# --tree=DIR that holds files and is not a tree they made (no DIR.done
# beside it), or a DIR.tmp of someone else's, they say so, end with status
# 2 and leave every file where it was. bench_search answers --help with its
# usage, and an option it does not know with status 2, before it makes any
# tree.
#
#   test_tree_refusal.sh BENCH_SEARCH BENCH_DOS
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# refused NAME BENCH TREE: BENCH --tree=TREE must refuse and keep the files.
refused() {
    local name=$1 bench=$2 tree=$3 before after status
    before=$(cd "$dir" && find . | sort)
    "$bench" "--tree=$tree" >"$dir.out" 2>"$dir.err"
    status=$?
    after=$(cd "$dir" && find . | sort)
    [ "$status" = 2 ] || fail "$name ($(basename "$bench")): status $status, want 2: $(cat "$dir.err")"
    grep -q "left alone" "$dir.err" || fail "$name: message: $(cat "$dir.err")"
    [ "$before" = "$after" ] || fail "$name: files changed:"$'\n'"$before"$'\n'"---"$'\n'"$after"
    rm -f "$dir.out" "$dir.err"
}

mkdir -p "$dir/mine/sub" "$dir/empty" "$dir/half.tmp"
echo precious >"$dir/mine/sub/KEEP.TXT"
echo a file >"$dir/plain"
echo precious >"$dir/half.tmp/KEEP.TXT"
# A marker beside the tree that is not a benchmark's.
echo "not a marker" >"$dir/mine.done"
for bench in "$1" "$2"; do
    refused "a directory of one's own" "$bench" "$dir/mine"
    refused "a file" "$bench" "$dir/plain"
    refused "another's half-made tree" "$bench" "$dir/half"
done
[ "$(cat "$dir/mine/sub/KEEP.TXT")" = precious ] || fail "the file's text changed"

"$1" --help >"$dir.out" 2>&1 || fail "--help: status $?"
grep -q "^usage: bench_search" "$dir.out" || fail "--help: $(cat "$dir.out")"
"$1" "--tree=$dir/new" --no-such-option >"$dir.out" 2>"$dir.err"
status=$?
[ "$status" = 2 ] || fail "an unknown option: status $status, want 2"
grep -q "unknown option --no-such-option" "$dir.err" || fail "an unknown option: $(cat "$dir.err")"
[ ! -e "$dir/new" ] || fail "an unknown option made a tree"
rm -f "$dir.out" "$dir.err"
echo "ok"
