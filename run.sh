#!/usr/bin/env bash
# Builds the game and starts it on the demo data set.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
ostrel_ensure_packages

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

# The program reads Settings.xml and the data folder beside itself; a player's own settings stay.
program_dir="$build/game/app"
[ -f "$program_dir/Settings.xml" ] || cp tools/Settings.xml "$program_dir/Settings.xml"
mkdir -p data
ln -sfn "$PWD/data" "$program_dir/data"
exec "$program_dir/brindlemoor2" "$@"
