#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libvulkan-dev
    qt6-qpa-plugins
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    libxlsxwriter-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-openpyxl
    xvfb xauth
    openbox imagemagick x11-utils
    clang libclang-rt-14-dev
    desktop-file-utils appstream librsvg2-bin lintian dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
