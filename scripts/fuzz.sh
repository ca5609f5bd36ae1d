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

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFREATICA_FUZZ=ON -DFREATICA_SANITIZE=ON -DFREATICA_BUILD_TESTS=OFF -DFREATICA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The language reader remembers a chosen language in the user's settings: keep those apart.
export XDG_CONFIG_HOME="$PWD/build-fuzz/config"
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t"
    echo "== fuzz_$t for ${seconds} s"
    build-fuzz/bin/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crash-$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" 2>&1 |
        grep -E "^(stat::number_of_executed_units|stat::new_units_added|==[0-9]+==ERROR|SUMMARY|Done )" || true
    if ls build-fuzz/crash-$t-* >/dev/null 2>&1; then
        echo "fuzz_$t found a crash: $(ls build-fuzz/crash-$t-*)" >&2
        exit 1
    fi
done
