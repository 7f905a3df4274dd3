#!/bin/sh
# Runs the remote folder fuzz target for a bounded time, starting from the seeds in corpus/
# (new inputs go to a temporary folder, not into the repository).
#
# usage: fuzz/imapfolders/run.sh <build-dir> <seconds>
# The build: CC=clang CXX=clang++ cmake -S . -B <build-dir> -G Ninja -DONDREL_BUILD_FUZZERS=ON
#            cmake --build <build-dir> --target fuzz_imapfolders
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build-dir> <seconds>" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin/fuzz_imapfolders
[ -x "$bin" ] || { echo "$bin not found: build the target fuzz_imapfolders first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/corpus"
# Failing inputs are kept in the build folder as fuzz-imapfolders-*.
"$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$here/imapfolders.dict" -artifact_prefix="$build/fuzz-imapfolders-" -print_final_stats=1 \
  "$work/corpus" "$here/corpus"
