#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config clang-format ccache
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libvulkan-dev
    qt6-qpa-plugins qt6-translations-l10n locales
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
    libxlsxwriter-dev zlib1g-dev libboost-math-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-openpyxl
    xvfb xauth
    openbox imagemagick x11-utils xdotool
    clang libclang-rt-14-dev
    desktop-file-utils appstream librsvg2-bin lintian dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The team-use tests start a Firebird server of their own (own port, configuration and lock folder).
# The system-wide server the package sets up is not needed; on a machine with an init system it is
# stopped and kept from starting, so that it holds no port and no databases beside the tests.
if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now firebird3.0.service >/dev/null 2>&1 || true
elif [ -x /etc/init.d/firebird3.0 ]; then
    $SUDO /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    command -v update-rc.d >/dev/null 2>&1 && $SUDO update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
fi

# The dates tests run under a Dutch system locale, which must have been generated.
if ! locale -a 2>/dev/null | grep -qix 'nl_NL\.utf-\?8'; then
    echo "Generating the locale nl_NL.UTF-8"
    $SUDO sed -i 's/^# *\(nl_NL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'nl_NL.UTF-8 UTF-8' /etc/locale.gen || echo 'nl_NL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen
fi
