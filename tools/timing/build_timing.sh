#!/usr/bin/env bash
# Times ./test.sh on a fresh clone of this checkout's HEAD, pinned to two cores: first with an empty
# ccache, then in a second clone in another folder on the cache the first one filled. Prints the
# build and test times of each, and the CPU time of the whole run.
#   tools/timing/build_timing.sh [CORES]     (CORES: taskset's list, 0,1 by default)
set -euo pipefail
cores=${1:-0,1}
source_repo=$(git -C "$(dirname "$0")/../.." rev-parse --show-toplevel)
work=$(mktemp -d /tmp/build-timing.XXXXXX)
export CCACHE_DIR="$work/ccache"
mkdir -p "$CCACHE_DIR"

run_clone() { # NAME
    local folder="$work/$1"
    git clone -q --no-hardlinks "$source_repo" "$folder"
    local log="$work/$1.log"
    local started=$SECONDS
    /usr/bin/time -f "cpu: user %U s, system %S s" -o "$work/$1.cpu" \
        taskset -c "$cores" "$folder/test.sh" > "$log" 2>&1 || echo "$1: test.sh failed, see $log"
    echo "== $1 (cores $cores): whole run $((SECONDS - started)) s"
    grep -h "test.sh: build took" "$log" || true
    grep -h "Total Test time" "$log" || true
    grep -h "tests passed" "$log" || true
    cat "$work/$1.cpu"
}

run_clone cold
run_clone warm
ccache --show-stats -v 2>/dev/null | grep -E "Hits|Misses" | head -4 || true
echo "logs and clones in $work"
