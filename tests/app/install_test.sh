#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed program started offscreen with a
# temporary HOME: it makes its user data folder, opens the database named on its command line, refuses
# a file that is no database, and writes nothing below the prefix.
set -uo pipefail
build="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefix"
home="$work/home"
mkdir -p "$home"

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

lib="$prefix/lib/freatica"
# The build folder lays out beside the program every file it opens from its own folder; each of them must
# be installed. Left out: what runs there for development only (tests, benchmarks) and what the program
# and the tests write there (logs, databases other than the template, settings of test runs, the program
# folders the bad-input test makes beside the program while it runs side by side with this one).
(cd "$build/bin" && find . \( -type f -o -type l \) ! -name '*.log' ! -name '*.conf' ! -path './bench-data/*' \
    ! -path './matrix-*' \
    ! \( -path './Database/*.fdb' ! -name 'Freatica_4.3.2_template.fdb' \) -printf '%P\n') | sort > "$work/beside"
while IFS= read -r file; do
    if [ -x "$build/bin/$file" ] && [ -f "$build/bin/$file" ] && [ ! -L "$build/bin/$file" ]; then
        case "$file" in Freatica | freatica-dbtool) ;; *) continue ;; esac
    fi
    [ -e "$lib/$file" ] || [ -L "$lib/$file" ] || fail "the program opens $file from its folder but it is not installed"
done < "$work/beside"
for file in Freatica freatica-dbtool Freatica_Languages.txt Nederland_RD_freatica.txt Rivieren_RD_freatica.txt \
    Schaalstok_RD_freatica.txt Disclaimer_nl.txt Disclaimer_uk.txt "Substance list Freatica.pdf" \
    Database/Freatica_4.3.2_template.fdb Database/Reference/stof.csv Updates/Update_5_6.sql \
    Help/Freatica_Handleiding.html Help/Freatica_Website.html; do
    [ -f "$lib/$file" ] || fail "missing $lib/$file"
done
[ -x "$lib/Freatica" ] || fail "the program is not executable"
[ -L "$lib/Bin/libfbclient.so" ] && [ -e "$lib/Bin/libfbclient.so" ] || fail "Bin/libfbclient.so is no working link"
[ "$(readlink -f "$prefix/bin/freatica")" = "$(readlink -f "$lib/Freatica")" ] || fail "bin/freatica does not lead to the program"
[ "$(readlink "$prefix/bin/freatica")" = "../lib/freatica/Freatica" ] || fail "bin/freatica is not a relative link"
[ "$(readlink -f "$prefix/bin/freatica-dbtool")" = "$(readlink -f "$lib/freatica-dbtool")" ] || fail "no bin/freatica-dbtool"
for file in share/applications/freatica.desktop share/metainfo/nl.orvalis.freatica.metainfo.xml \
    share/icons/hicolor/scalable/apps/freatica.svg share/icons/hicolor/48x48/apps/freatica.png \
    share/icons/hicolor/256x256/apps/freatica.png share/mime/packages/freatica.xml share/man/man1/freatica.1.gz \
    share/bash-completion/completions/freatica-dbtool; do
    [ -f "$prefix/$file" ] || fail "missing $prefix/$file"
done
file "$prefix/share/icons/hicolor/48x48/apps/freatica.png" | grep -q '48 x 48' || fail "the 48 pixel icon has another size"

listing() {
    (cd "$prefix" && find . -printf '%M %u %s %p -> %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
listing > "$work/before"

# Runs the installed program with the given arguments until it has handled them, then ends it as a
# desktop session would (SIGTERM).
run_installed() {
    env -i HOME="$home" PATH="$PATH" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$prefix/bin/freatica" "$@" \
        > "$work/out" 2> "$work/err" &
    program_pid=$!
    # The start ends with the map drawn; a refused file holds it in its message box until the end, so
    # the wait is bounded.
    # A demo is made before the start: it may take a minute on a busy machine.
    for _ in $(seq 1 "${start_rounds:-40}"); do
        grep -q startup_map_ms "$work/err" && break
        kill -0 "$program_pid" 2> /dev/null || break
        sleep 0.25
    done
    sleep 1
    kill -TERM "$program_pid" 2> /dev/null
    for _ in $(seq 1 80); do
        kill -0 "$program_pid" 2> /dev/null || break
        sleep 0.25
    done
    if kill -0 "$program_pid" 2> /dev/null; then
        fail "the program did not end on SIGTERM"
        kill -KILL "$program_pid"
    fi
    wait "$program_pid"
    local code=$?
    program_pid=
    grep -q startup_map_ms "$work/err" || fail "the program did not get through its start ($*): $(cat "$work/err")"
    return $code
}

settings="$home/.config/Orvalis/Freatica_4.conf"
cp "$lib/Database/Freatica_4.3.2_template.fdb" "$home/given.fdb"
chmod u+w "$home/given.fdb"
run_installed "$home/given.fdb" || fail "the program ended with code $? on a good database"
[ -d "$home/.local/share/Freatica" ] || fail "no user data folder ~/.local/share/Freatica"
grep -qx "db_path_Freatica=$home/given.fdb" "$settings" || fail "the given database was not opened: $(cat "$settings" 2> /dev/null)"

# A file that is no database: refused with a message, nothing remembered, the program ends normally.
printf 'not a database\n' > "$home/nonsense.fdb"
run_installed "$home/nonsense.fdb" || fail "the program ended with code $? on a bad database"
grep -q "db_path_Freatica=.*nonsense" "$settings" && fail "the bad file was remembered"

# Each run left its log, with the log lines and the text of the message box that refused the file.
logs="$home/.local/state/Freatica"
[ "$(ls "$logs"/Freatica_run_*.log 2> /dev/null | wc -l)" -eq 2 ] || fail "not one log per run in $logs: $(ls "$logs" 2> /dev/null)"
grep -q startup_map_ms "$logs"/Freatica_run_*.log || fail "the log lacks the start's lines"
grep -q "message: .*nonsense.fdb" "$logs"/Freatica_run_*.log || fail "the log lacks the refusal's message box"

# The demo for someone trying the program: made in the user's data folder, opened and remembered.
start_rounds=480 run_installed --demo || fail "the program ended with code $? on --demo"
demo="$home/.local/share/Freatica/Freatica_demo.fdb"
[ -f "$demo" ] || fail "no demo database $demo"
grep -qx "db_path_Freatica=$demo" "$settings" || fail "the demo was not opened: $(cat "$settings" 2> /dev/null)"
[ "$(stat -c %a "$demo")" = "$(printf '%o' $((0666 & ~$(umask))))" ] || fail "the demo has mode $(stat -c %a "$demo")"

# Every Help item of the installed program, with a recording platform service: each finds its file.
FREATICA_PROGRAM_FOLDER="$lib" HOME="$home" "$build/bin/ui_tests" --gtest_filter='HelpItemsTest.*' \
    > "$work/help.log" 2>&1 || fail "a Help item of the installed program failed: $(grep -E 'Failure|showed|FAIL' "$work/help.log")"

listing > "$work/after"
diff "$work/before" "$work/after" || fail "files below the prefix changed at run time"

[ $failures -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))
