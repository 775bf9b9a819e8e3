#!/usr/bin/env bash
# `make install` into a scratch DESTDIR puts exactly the program, its manual
# page, the README and the licence under PREFIX; the installed program starts
# and its manual page renders without warnings; `make uninstall` removes
# exactly that, leaving directories that were there before.
#
#   test_install.sh SOURCE_DIR BUILD_DIR VERSION
set -uo pipefail
src=$1
build=$2
version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/trovik-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Run by make test: the inner make must not join the outer one's jobs.
unset MAKEFLAGS MFLAGS MAKELEVEL

the_make() { make -s -C "$src" BUILD="$build" JOBS=2 "$@" >"$work/make.log" 2>&1; }

want_files() {  # the files an install puts under PREFIX, sorted
    printf '%s\n' bin/trovik share/doc/trovik/LICENSE share/doc/trovik/README.md \
        share/man/man1/trovik.1
}

listing() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }

check_installed() {  # ROOT (DESTDIR + PREFIX)
    local root=$1
    [ -d "$root" ] || fail "nothing installed at $root: $(cat "$work/make.log")"
    got=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
    [ "$got" = "$(want_files)" ] || fail "installed files differ: $got"
    [ -x "$root/bin/trovik" ] || fail "the program is not executable"
    out=$("$root/bin/trovik" --version </dev/null 2>&1) || fail "the installed program failed: $out"
    [ "$out" = "trovik $version" ] || fail "the installed program says: $out"
    cmp -s "$root/share/doc/trovik/README.md" "$src/README.md" || fail "README.md differs"
    cmp -s "$root/share/doc/trovik/LICENSE" "$src/LICENSE" || fail "LICENSE differs"
    warnings=$(MANWIDTH=80 man --warnings=mac,all -E UTF-8 -l "$root/share/man/man1/trovik.1" \
        2>&1 >"$work/page.txt")
    [ -z "$warnings" ] || fail "the installed manual page has warnings: $warnings"
    grep -q "^NAME" "$work/page.txt" || fail "the installed manual page does not render"
    # man finds it by name under the prefix.
    MANPATH="$root/share/man" man -w trovik >/dev/null 2>&1 ||
        fail "man does not find the page under $root/share/man"
}

# 1. The default prefix, into an empty DESTDIR: everything goes again.
dest="$work/stage"
mkdir "$dest"
the_make install DESTDIR="$dest" || fail "make install: $(cat "$work/make.log")"
check_installed "$dest/usr/local"
[ -z "$(find "$dest" -mindepth 1 ! -path "$dest/usr" ! -path "$dest/usr/local" \
    ! -path "$dest/usr/local/*")" ] || fail "files outside the prefix: $(listing "$dest")"
# Installing again over itself changes nothing and keeps the record whole.
the_make install DESTDIR="$dest" || fail "second make install: $(cat "$work/make.log")"
check_installed "$dest/usr/local"
the_make uninstall DESTDIR="$dest" || fail "make uninstall: $(cat "$work/make.log")"
[ -z "$(listing "$dest")" ] || fail "uninstall left: $(listing "$dest")"
# Nothing is recorded any more: a second uninstall says so.
if the_make uninstall DESTDIR="$dest"; then fail "a second uninstall succeeded"; fi
grep -q "nothing was installed" "$work/make.log" || fail "no clear answer: $(cat "$work/make.log")"

# 2. Another prefix, where some directories exist already and hold a file
# of someone else's: those stay.
dest="$work/other"
prefix=/opt/trovik
mkdir -p "$dest$prefix/bin" "$dest$prefix/share/man/man1"
echo other >"$dest$prefix/bin/other-program"
before=$(listing "$dest")
the_make install DESTDIR="$dest" PREFIX="$prefix" || fail "make install PREFIX: $(cat "$work/make.log")"
[ ! -e "$dest/usr" ] || fail "PREFIX was not honoured: $(listing "$dest")"
[ "$(cat "$dest$prefix/bin/other-program")" = other ] || fail "another file changed"
rm "$dest$prefix/bin/other-program"
check_installed "$dest$prefix"
echo other >"$dest$prefix/bin/other-program"
the_make uninstall DESTDIR="$dest" PREFIX="$prefix" || fail "make uninstall PREFIX: $(cat "$work/make.log")"
[ "$(listing "$dest")" = "$before" ] || fail "uninstall did not restore the tree: $(listing "$dest")"

# 3. A relative PREFIX is refused with a clear answer, and installs nothing.
if the_make install DESTDIR="$work/rel" PREFIX=relative; then fail "a relative PREFIX was taken"; fi
grep -q "PREFIX must be an absolute path" "$work/make.log" || fail "unclear: $(cat "$work/make.log")"
[ ! -e "$work/rel" ] || fail "a refused install wrote $(listing "$work/rel")"

# 4. CMake's own rules, as a packager uses them, install the same files.
DESTDIR="$work/pkg" cmake --install "$build" --prefix /usr >"$work/make.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/make.log")"
check_installed "$work/pkg/usr"
echo "ok"
