#!/usr/bin/env bash
# Builds the game, generates the demo data set into the build tree and starts the game on it.
# Arguments go to the game. OSTREL_SETTINGS=keys or OSTREL_SETTINGS=folder picks a settings variant
# (debug keys on, or the data folder instead of the pack) on the next start.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
ostrel_ensure_packages

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF
# The default target builds the program and the data set (tools/demo_data).
cmake --build "$build" -j "$(nproc)"

# The program reads Settings.xml, data.dat and the data folder beside itself.
program_dir="$build/game/app"
demo="$PWD/$build/demo"
case "${OSTREL_SETTINGS:-}" in
    keys) cp "$demo/Settings.keys.xml" "$program_dir/Settings.xml" ;;
    folder) cp "$demo/Settings.folder.xml" "$program_dir/Settings.xml" ;;
    # A player's own settings stay.
    *) [ -f "$program_dir/Settings.xml" ] || cp "$demo/Settings.xml" "$program_dir/Settings.xml" ;;
esac
ln -sfn "$demo/data.dat" "$program_dir/data.dat"
# The language pack, mounted after data.dat, replaces the loading screen's sprites.
ln -sfn "$demo/data.en.dat" "$program_dir/data.en.dat"
if [ -L "$program_dir/data" ] || [ ! -e "$program_dir/data" ]; then
    ln -sfn "$demo/data" "$program_dir/data"
fi
exec "$program_dir/brindlemoor2" "$@"
