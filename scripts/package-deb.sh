#!/usr/bin/env bash
# Builds the Debian package freatica_<version>_<arch>.deb in the build folder (default build/).
# Install it with: apt install ./build/freatica_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

./scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the package holds.
cmake --build "$build" --parallel "$(nproc)" \
    --target Freatica freatica-dbtool freatica_resources freatica_updates freatica_help freatica_substance_list \
    freatica_builder_resources freatica_desktop
(cd "$build" && cpack -G DEB)
ls -1 "$build"/freatica_*.deb
