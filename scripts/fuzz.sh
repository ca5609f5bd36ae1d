#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs them on their seed corpus.
#   scripts/fuzz.sh [TARGET] [SECONDS]    TARGET: a name from fuzz/ (default: all), SECONDS per target (default 30)
# New inputs the fuzzer finds go to build-fuzz/corpus/<target>; a crash stops the run with a non-zero
# exit code and leaves its input as build-fuzz/crash-<target>-*.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
seconds="${2:-30}"
targets=(line_parse language_file map_layer update_script sql_file csv_reference selection_values)
if [ "$target" != "all" ]; then
    if [[ ! " ${targets[*]} " =~ " ${target} " ]]; then
        echo "unknown fuzz target: $target (targets: ${targets[*]})" >&2
        exit 2
    fi
    targets=("$target")
fi

# -O1 with line tables: what libFuzzer and the sanitizers' reports need, built in about two thirds of
# the time -O2 -g takes.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DFREATICA_FUZZ=ON -DFREATICA_SANITIZE=ON -DFREATICA_BUILD_TESTS=OFF -DFREATICA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The language reader remembers a chosen language in the user's settings: keep those apart.
export XDG_CONFIG_HOME="$PWD/build-fuzz/config"
# One fuzzer uses one core: as many run side by side as there are cores, each for its full time.
run_target() {
    local t=$1
    mkdir -p "build-fuzz/corpus/$t"
    build-fuzz/bin/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crash-$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/fuzz_$t.log" 2>&1 || true
}
running=0
for t in "${targets[@]}"; do
    run_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=0
for t in "${targets[@]}"; do
    echo "== fuzz_$t for ${seconds} s"
    grep -E "^(stat::number_of_executed_units|stat::new_units_added|==[0-9]+==ERROR|SUMMARY|Done )" \
        "build-fuzz/fuzz_$t.log" || true
    if ls build-fuzz/crash-$t-* >/dev/null 2>&1; then
        echo "fuzz_$t found a crash: $(ls build-fuzz/crash-$t-*)" >&2
        failed=1
    fi
done
exit "$failed"
