#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
ostrel_ensure_packages

# ccache, where installed, shares what was compiled between build folders and clones: paths under
# the checkout are hashed relative to it, and the build folder stays out of the hash.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

jobs=$(nproc)
build=build/test
started=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_BENCH=OFF
cmake --build "$build" -j "$jobs"
# The tests' own time is ctest's "Total Test time" line.
echo "test.sh: build took $((SECONDS - started)) s"
cd "$build"
# A shard that fails is run once more: a few run tests of the real program still depend on frame
# timing that the full parallel load stretches. Every failure and its rerun stay in the output.
# The long runs (labels "soak" and "bench") are left out; `ctest -L soak` and `ctest -L bench` run them.
ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 -LE '^(soak|bench)$'
