#!/usr/bin/env bash
# Pictures of every window in both languages, as a user sees them: the program's windows on a demo
# database under a virtual X display with a window manager. The pictures land in OUTPUT (default
# build/screenshots); look at them before calling a window done.
#
#   scripts/screenshots.sh [OUTPUT] [SCREEN]      SCREEN e.g. 1600x1000 (default)
#
# QT_SCALE_FACTOR and QT_FONT_DPI in the environment are passed on, so the windows can be seen at
# another scale or with a larger font.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FREATICA_BUILD_DIR:-$here/build}"
out="$(realpath -m "${1:-$build/screenshots}")"
screen="${2:-1600x1000}"
bin="$build/bin"

for tool in Xvfb openbox import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -x "$bin/freatica-gallery" ] || cmake --build "$build" --target freatica-gallery Freatica freatica-dbtool

work="$(mktemp -d)"
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

demo="$build/screenshots-demo.fdb"
if [ ! -f "$demo" ]; then
    "$bin/freatica-dbtool" demo "$demo" --values 300000 --seed 1
fi

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

mkdir -p "$out"
for language in nl en; do
    # Settings of their own: no last database or language of the user's is used or changed.
    XDG_CONFIG_HOME="$work/config-$language" HOME="$work/home-$language" QT_QPA_PLATFORM=xcb \
        "$bin/freatica-gallery" "$(realpath "$demo")" "$out" "$language"
done
echo "Pictures in $out"
