#!/usr/bin/env bash
# The Debian package: built once with CPack from the build folder, its contents and control fields
# read back with dpkg-deb, and lintian without errors.
set -uo pipefail
build="$1"
version="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/freatica_*.deb 2> /dev/null | head -1)
[ -f "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package"; exit 1; }

dpkg-deb -c "$deb" > "$work/contents"
for path in ./usr/bin/freatica ./usr/lib/freatica/Freatica ./usr/lib/freatica/Freatica_Languages.txt \
    ./usr/lib/freatica/Nederland_RD_freatica.txt ./usr/lib/freatica/Database/Freatica_4.3.2_template.fdb \
    ./usr/lib/freatica/Updates/Update_5_6.sql ./usr/lib/freatica/Help/Freatica_Handleiding.html \
    ./usr/lib/freatica/Bin/libfbclient.so ./usr/share/applications/freatica.desktop \
    ./usr/share/icons/hicolor/scalable/apps/freatica.svg ./usr/share/icons/hicolor/48x48/apps/freatica.png \
    ./usr/share/metainfo/nl.orvalis.freatica.metainfo.xml ./usr/share/doc/freatica/copyright \
    "./usr/lib/freatica/Substance list Freatica.pdf" ./usr/lib/freatica/Help/Freatica_Website.html \
    ./usr/lib/freatica/Disclaimer_uk.txt ./usr/lib/freatica/Database/Reference/stof.csv \
    ./usr/lib/freatica/freatica-dbtool ./usr/bin/freatica-dbtool; do
    grep -q " $path\( \|$\)" "$work/contents" || fail "the package lacks $path"
done
grep -q 'Freatica_demo' "$work/contents" && fail "the package holds a demo database"

dpkg-deb -I "$deb" > "$work/info"
grep -q "^ Package: freatica$" "$work/info" || fail "package name"
grep -q "^ Version: $version$" "$work/info" || fail "version"
for dependency in libfbclient2 firebird3.0-server-core libqt6widgets6 libc6; do
    grep "^ Depends:" "$work/info" | grep -q "$dependency" || fail "no dependency on $dependency"
done
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
    [ -e "$work/control/$script" ] && fail "the package has a maintainer script $script"
done

lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1
cat "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

[ $failures -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
