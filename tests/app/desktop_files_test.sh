#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the file type pass the freedesktop validators.
set -uo pipefail
dir="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop-file-validate "$dir/freatica.desktop" || fail "desktop-file-validate"
# Hints are advice (several main categories are wanted here); warnings and errors fail.
if desktop-file-validate "$dir/freatica.desktop" | grep -E ': (warning|error):'; then fail "desktop entry warnings"; fi
appstreamcli validate --no-net --explain "$dir/nl.orvalis.freatica.metainfo.xml" || fail "appstreamcli validate"
grep -q '^Exec=freatica %f$' "$dir/freatica.desktop" || fail "Exec line"
grep -q '^Categories=Science;Education;Geography;$' "$dir/freatica.desktop" || fail "Categories line"
grep -q '^GenericName\[nl\]=' "$dir/freatica.desktop" || fail "Dutch generic name"
# The type the entry opens is the one the MIME package defines.
mime=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$dir/freatica.desktop")
grep -q "type=\"$mime\"" "$dir/freatica-mime.xml" || fail "MIME type $mime not defined"
grep -q '<caption>' "$dir/nl.orvalis.freatica.metainfo.xml" || fail "no screenshot caption"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$dir/freatica-mime.xml" ||
    fail "MIME package is not well-formed"

[ $failures -eq 0 ] && echo "desktop files: all checks passed"
exit $((failures > 0))
