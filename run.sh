#!/usr/bin/env bash
# Builds the game, generates the demo data set into the build tree and starts the game on it.
# Arguments go to the game. OSTREL_SETTINGS=keys or OSTREL_SETTINGS=folder picks a settings variant
# (debug keys on, or the data folder instead of the pack) on the next start.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
source tools/settings.sh
ostrel_ensure_packages

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF
# Only what the game needs: the program and the data set (tools/demo_data), not the other tools
# or the fuzz seed writer.
cmake --build "$build" -j "$(nproc)" --target brindlemoor2 demo_data_set

# The program reads Settings.xml, data.dat and the data folder beside itself.
program_dir="$build/game/app"
demo="$PWD/$build/demo"
ostrel_place_settings "$program_dir" "$demo" "${OSTREL_SETTINGS:-}"
ln -sfn "$demo/data.dat" "$program_dir/data.dat"
# The language pack, mounted after data.dat, replaces the loading screen's sprites.
ln -sfn "$demo/data.en.dat" "$program_dir/data.en.dat"
if [ -L "$program_dir/data" ] || [ ! -e "$program_dir/data" ]; then
    ln -sfn "$demo/data" "$program_dir/data"
fi
exec "$program_dir/brindlemoor2" "$@"
