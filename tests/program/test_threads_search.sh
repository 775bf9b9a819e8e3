#!/usr/bin/env bash
# The whole program, its read-ahead workers on, through a search and out
# again; then a crash while the workers stand by gives the terminal back.
# Run in every tree, and so under ThreadSanitizer too; a sanitizer's report
# goes to a log the failure prints, and the sanitizers leave SIGSEGV to the
# program's own handler.   test_threads_search.sh TROVIK [MARKER]
. "$(dirname "$0")/program_harness.sh"
pg_setup "$1" "${2:-$1}"
for d in $(seq 1 30); do
    for s in A B C; do
        mkdir -p "$PG_C/D$d/$s"
        echo x >"$PG_C/D$d/$s/F$d$s.TXT"
    done
done
echo last >"$PG_C/D30/C/LAST.DOC"
log="$PG_TREES/sanitizer"

start() {
    rm -f "$log".*
    th_start 80 24 -- env "OS2_DRIVES=C=$PG_C" TROVIK_READAHEAD=8 \
        "TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS:}halt_on_error=1:exitcode=66:handle_segv=0:log_path=$log" \
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:log_path=$log" "$PG_TROVIK"
    th_wait_for "[-C-]"
}
check_log() {
    if ls "$log".* >/dev/null 2>&1; then
        cat "$log".* >&2
        th_fail "the sanitizer reported"
    fi
}

start
pg_replace_pattern '*.DOC'
th_send Enter
th_wait_for "LAST.DOC"
th_wait_gone "Esc, Ctrl+C: stop"
pg_quit
check_log

# The workers stand by after a search; a crash now ends the program with
# its signal, the terminal given back first.
th_cleanup
start
pg_replace_pattern '*.TXT'
th_send Enter
th_wait_for ".TXT            2 "
th_wait_gone "Esc, Ctrl+C: stop"
th_signal SEGV
status=$(th_wait_exit)
[ "$status" = 139 ] || th_fail "exit status $status after SIGSEGV, want 139"
th_check_restored
th_capture | grep -qF "Pattern:" && th_fail "the program's screen stayed"
check_log
echo "ok"
