#!/bin/sh
# Runs the PCX decoder's fuzz target for a bounded time from the seed corpus.
# Usage: fuzz/ui/run.sh <build-dir> [seconds]   (configured with -DONDREL_BUILD_FUZZERS=ON, CC=clang CXX=clang++)
# The seeds under fuzz/ui/corpus are copied, never written.
set -eu
build=${1:?usage: run.sh <build-dir> [seconds]}
secs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin/fuzz_ui_pcx"
[ -x "$bin" ] || { echo "missing $bin (configure with -DONDREL_BUILD_FUZZERS=ON, CC=clang CXX=clang++)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-fuzz-ui.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cp "$here/corpus/pcx"/* "$work/"
echo "== fuzz_ui_pcx: $secs s"
QT_QPA_PLATFORM=offscreen "$bin" -max_total_time="$secs" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 "$work" 2>&1 | grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|ERROR|SUMMARY'
