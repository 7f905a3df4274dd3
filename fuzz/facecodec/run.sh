#!/bin/sh
# Runs fuzz_descomprime for a bounded time, starting from a copy of the seed corpus
# (the corpus in the repository is not changed). Crash inputs go to <build-dir>/fuzz-artifacts/.
# usage: fuzz/facecodec/run.sh <build-dir> <seconds>
set -eu
build=${1:?usage: run.sh <build-dir> <seconds>}
seconds=${2:?usage: run.sh <build-dir> <seconds>}
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin/fuzz_descomprime
if [ ! -x "$bin" ]; then
    echo "no $bin: configure with CC=clang CXX=clang++ -DONDREL_BUILD_FUZZERS=ON and build fuzz_descomprime" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$build/fuzz-artifacts"
cp "$here"/corpus/* "$work"/
# Inputs past 2048 bytes are not read by the library; 2100 covers that edge.
"$bin" -max_total_time="$seconds" -max_len=2100 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz-artifacts/" -print_final_stats=1 "$work"
