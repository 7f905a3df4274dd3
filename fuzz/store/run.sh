#!/bin/sh
# Runs each mailbox fuzz target for a bounded time, starting from the seeds in
# corpus/ (new inputs go to a temporary folder, not into the repository).
#
# usage: fuzz/store/run.sh <build-dir> <seconds-each>
# The build: CC=clang CXX=clang++ cmake -S . -B <build-dir> -G Ninja -DONDREL_BUILD_FUZZERS=ON
#            cmake --build <build-dir> --target fuzz_store_count fuzz_store_extract fuzz_store_index
set -eu
build=${1:?usage: run.sh <build-dir> <seconds-each>}
seconds=${2:?usage: run.sh <build-dir> <seconds-each>}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0
for name in count extract index; do
    bin="$build/bin/fuzz_store_$name"
    [ -x "$bin" ] || { echo "missing $bin" >&2; exit 1; }
    mkdir -p "$work/$name"
    echo "== fuzz_store_$name for ${seconds}s"
    if ! "$bin" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
            -artifact_prefix="$work/$name-" "$work/$name" "$here/corpus" 2>"$work/$name.log"; then
        status=1
        tail -n 40 "$work/$name.log" >&2
        for a in "$work/$name"-*; do [ -e "$a" ] && cp "$a" . && echo "crash input kept: ./$(basename "$a")" >&2; done
    else
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$name.log" || true
    fi
done
exit $status
