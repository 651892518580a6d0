#!/usr/bin/env bash
# Runs one fuzz target with the -max_len of its options file. The seeds in fuzz/corpus/NAME are only
# read; new inputs go to BUILD_DIR/fuzz/work/NAME and findings (crash-*, leak-*, timeout-*) to
# BUILD_DIR/fuzz/findings/NAME.
#   fuzz/run.sh BUILD_DIR NAME SECONDS [more libFuzzer flags]      (NAME: pfx for fuzz_pfx_fuzz)
set -euo pipefail
build=$1 name=$2 seconds=$3
shift 3
source_dir=$(cd "$(dirname "$0")" && pwd)
program="$build/fuzz/fuzz_${name}_fuzz"
options="$program.options"
max_len=$(sed -n 's/^max_len *= *//p' "$options")
work="$build/fuzz/work/$name"
findings="$build/fuzz/findings/$name"
mkdir -p "$work" "$findings"
exec "$program" -max_len="$max_len" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" "$work" "$source_dir/corpus/$name"
