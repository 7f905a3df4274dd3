#!/bin/sh
# Runs the MIME structure fuzzer for a bounded time on the seed corpus (the test corpus of
# tests/mime/parts/data and the seeds here).
# usage: fuzz/mimeparts/run.sh <build-dir> <seconds>
# (build-dir configured with CC=clang CXX=clang++ -DONDREL_BUILD_FUZZERS=ON, target fuzz_mimeparts built)
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build-dir> <seconds>" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$build/bin/fuzz_mimeparts
[ -x "$fuzzer" ] || { echo "$fuzzer not found: build the target fuzz_mimeparts first" >&2; exit 2; }

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
# Crashes, leaks and time-outs are kept in the build folder as fuzz-mimeparts-*.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$here/mime.dict" -artifact_prefix="$build/fuzz-mimeparts-" -print_final_stats=1 \
  "$scratch" "$here/corpus" "$here/../../tests/mime/parts/data"
