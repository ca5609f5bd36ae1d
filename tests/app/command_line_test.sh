#!/usr/bin/env bash
# The program's command line: --help, --version and usage errors, all without a display.
set -uo pipefail
program="$1"
version="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No display at all: these options must not need one.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version > "$work/out" 2> "$work/err"
[ $? -eq 0 ] || fail "--version exit code"
[ "$(cat "$work/out")" = "Freatica $version" ] || fail "--version printed '$(cat "$work/out")'"

"$program" --help > "$work/out" 2> "$work/err"
[ $? -eq 0 ] || fail "--help exit code"
for word in --language --version database; do
    grep -q -- "$word" "$work/out" || fail "--help does not mention $word"
done

# Unknown options and bad values: the usage text on stderr and exit code 2, no window.
check_usage_error() {
    local expected="$1"
    shift
    "$program" "$@" > "$work/out" 2> "$work/err"
    local code=$?
    [ $code -eq 2 ] || fail "'$*' exit code $code"
    [ -s "$work/out" ] && fail "'$*' wrote to stdout"
    grep -q -- "$expected" "$work/err" || fail "'$*' error text: $(head -1 "$work/err")"
    grep -q "Usage:" "$work/err" || fail "'$*' gave no usage text"
}
check_usage_error "Unknown option 'frobnicate'" --frobnicate
check_usage_error 'Unknown language "de"' --language de
check_usage_error "Missing value after '--language'" --language
check_usage_error "Only one database file" a.fdb b.fdb

[ $failures -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
