#!/usr/bin/env bash
# Builds the game and starts it on the demo data set.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
ostrel_ensure_packages

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/game/app/brindlemoor2" "$@"
