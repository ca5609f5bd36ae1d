#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs all tests.
#   ./test.sh [ctest arguments]
# FREATICA_PHASE=build or FREATICA_PHASE=test runs only that half (CI times them apart).
set -euo pipefail
cd "$(dirname "$0")"
phase="${FREATICA_PHASE:-all}"

if [ "$phase" != test ]; then
    ./scripts/install-deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build --parallel "$(nproc)"
fi
if [ "$phase" != build ]; then
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
fi
