#!/bin/sh
# Runs the address book / vCard fuzzer for a bounded time on the seed corpus.
# usage: fuzz/addressbook/run.sh <build-dir> <seconds>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build-dir> <seconds>" >&2; exit 2; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin/fuzz_addressbook
[ -x "$bin" ] || { echo "$bin not found: build the target fuzz_addressbook first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$build/fuzz-artifacts"
cp "$here"/corpus/* "$work"/
"$bin" -max_total_time="$2" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz-artifacts/adb-" -print_final_stats=1 "$work"
