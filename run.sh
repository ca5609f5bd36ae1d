#!/usr/bin/env bash
# Installs what the build needs, builds the program, makes the demo database once and starts the program.
# In the demo some wells belong to several networks, as in the users' own files.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the program needs; ./test.sh builds the rest in the same folder.
cmake --build build --parallel "$(nproc)" --target Freatica freatica-dbtool freatica_resources

demo=build/bin/Database/Freatica_demo.fdb
if [ ! -f "$demo" ]; then
    echo "Making the demo database $demo (once)..."
    build/bin/freatica-dbtool demo "$demo" --values "${FREATICA_DEMO_VALUES:-300000}" --seed 1
fi

# With nothing remembered the program asks for a database file; the first run opens the demo instead.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Orvalis/Freatica_4.conf"
if ! grep -qs '^db_path_Freatica=' "$settings"; then
    mkdir -p "$(dirname "$settings")"
    entry="db_path_Freatica=$(realpath "$demo")"
    if grep -qs '^\[General\]$' "$settings"; then
        sed -i "/^\[General\]$/a $entry" "$settings"
    else
        { printf '[General]\n%s\n\n' "$entry"; cat "$settings" 2>/dev/null || true; } > "$settings.new"
        mv "$settings.new" "$settings"
    fi
fi

if [ -x build/bin/Freatica ]; then
    exec build/bin/Freatica "$@"
else
    echo "The program itself is not part of this build yet; the libraries and tools are built in build/."
fi
