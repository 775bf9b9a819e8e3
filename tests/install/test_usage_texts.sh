#!/usr/bin/env bash
# The manual page is well formed (no warnings from man, every usual section,
# a NAME line the whatis database can read), and the manual page, the --help
# text and the README name the same options, keys and settings: every term of
# docs/usage.txt, and the README's tables are the ones made from it.
#
#   test_usage_texts.sh SOURCE_DIR TROVIK MANPAGE TROVIK_USAGE
src=$1
trovik=$2
manpage=$3
tool=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

# The page renders without a warning, at the usual width and a narrow one.
warnings=$(MANWIDTH=80 man --warnings=mac,all -E UTF-8 -l "$manpage" 2>&1 >"$dir/page")
[ -z "$warnings" ] || fail "man warns: $warnings"
warnings=$(MANWIDTH=60 man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns at 60 columns: $warnings"

# The usual sections, in their order.
sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$manpage" | tr '\n' '|')
want="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|KEYS|ENVIRONMENT|FILES|EXIT STATUS|EXAMPLES|SEE ALSO|"
[ "$sections" = "$want" ] || fail "sections: $sections, want $want"
whatis=$(lexgrog "$manpage") || fail "lexgrog cannot read the NAME line: $whatis"
grep -qF '"trovik - ' <<<"$whatis" || fail "NAME line: $whatis"
grep -qF "@" "$manpage" && fail "a template name left in the page: $(grep -F @ "$manpage")"

"$trovik" --help </dev/null >"$dir/help" || fail "--help failed"

# The terms: unindented lines of the sections of entries, split at ", ".
awk '
    /^\[/ { entries = ($0 != "[summary]" && $0 != "[description]"); next }
    /^#/ || /^[ \t]/ || /^$/ { next }
    entries { n = split($0, t, ", "); for (i = 1; i <= n; i++) print t[i] }
' "$src/docs/usage.txt" >"$dir/terms"
[ "$(wc -l <"$dir/terms")" -gt 30 ] || fail "few terms read from docs/usage.txt: $(cat "$dir/terms")"
# In the rendered page hyphens may come out as U+2010; compare with plain ones.
sed 's/\xe2\x80\x90/-/g' "$dir/page" >"$dir/page.ascii"
while IFS= read -r term; do
    grep -qF -- "$term" "$dir/help" || fail "\"$term\" is not in the --help text"
    grep -qF -- "$term" "$dir/page.ascii" || fail "\"$term\" is not in the manual page"
    grep -qF -- "$term" "$src/README.md" || fail "\"$term\" is not in the README"
done <"$dir/terms"

# The README's tables are exactly the ones made from docs/usage.txt.
"$tool" readme "$src/docs/usage.txt" "$src/README.md" || fail "the README's tables differ"
echo "ok: $(wc -l <"$dir/terms") terms"
