#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs the
# whole test suite there. Any report of the sanitizers fails the run.
#   scripts/test-sanitized.sh [ctest arguments]
# FREATICA_PHASE=build or FREATICA_PHASE=test runs only that half (CI times them apart).
set -euo pipefail
cd "$(dirname "$0")/.."

# Leaks are checked at the end of every process; scripts/sanitizers.supp lists what is not ours.
# intercept_tls_get_addr=0: the database engine is a plugin the client library loads and unloads, and
# the leak checker's tracking of such a library's thread-local blocks outlives the unload and crashes
# the check at exit; the threads' own static TLS and stacks are still searched for pointers.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

phase="${FREATICA_PHASE:-all}"
if [ "$phase" != test ]; then
    # -O1 and line tables only: what the sanitizers' reports need, at about two thirds of the compile time
    # of the normal build's -O2 -g.
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFREATICA_SANITIZE=ON -DFREATICA_BUILD_BENCH=OFF \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    cmake --build build-asan --parallel "$(nproc)"
fi
if [ "$phase" != build ]; then
    cd build-asan
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
fi
