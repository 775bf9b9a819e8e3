#!/bin/sh
# check_exports.sh BINARY NAME...
# The binary's dynamic symbol table must define exactly the named functions.
# Any other defined symbol must be data the program does not own: a shared
# library's variable that the linker copied into the program (its name
# carries the library's version, as stdout@GLIBC_2.2.5 does) or one of the C
# runtime's own markers.
set -eu
bin=$1
shift
syms=$(nm -D --defined-only "$bin")

funcs=$(printf '%s\n' "$syms" | awk '$2 ~ /^[TtWwi]$/ { print $3 }' | sort)
want=$(printf '%s\n' "$@" | sort)
if [ "$funcs" != "$want" ]; then
  echo "exported functions of $bin:" >&2
  printf '%s\n' "$funcs" >&2
  echo "expected:" >&2
  printf '%s\n' "$want" >&2
  exit 1
fi

status=0
others=$(printf '%s\n' "$syms" | awk '$2 !~ /^[TtWwi]$/ { print $2 " " $3 }')
if [ -n "$others" ]; then
  while read -r type name; do
    case "$type:$name" in
      [BDRV]:*@*) ;;
      [BDRGSR]:_IO_stdin_used | [BDGSAR]:_edata | [BDGSAR]:_end | [BDGSAR]:__bss_start | \
      [BDGSAR]:__data_start | [BDGSAR]:data_start) ;;
      *) echo "unexpected dynamic symbol in $bin: $type $name" >&2; status=1 ;;
    esac
  done <<EOT
$others
EOT
fi
exit $status
