#!/bin/sh
# Opens a generated mailbox of 100,000 messages (about 1 GiB) in the local index window (offscreen) against
# the plain CountMessages + index pass over the same file in the same run, sorts the rows by date and by
# subject, and reports the memory the open window adds per 1,000 rows.
#
# usage: bench/indexgrid/run.sh <build-dir> [messages (100000)] [size-MiB (1024)] [rounds (3)]
set -eu
build=${1:?usage: run.sh <build-dir> [messages] [size-MiB] [rounds]}
bin="$build/bin/bench_indexgrid"
[ -x "$bin" ] || { echo "no $bin: build the target bench_indexgrid first" >&2; exit 1; }
work=${TMPDIR:-/tmp}
QT_QPA_PLATFORM=offscreen exec "$bin" "${2:-100000}" "${3:-1024}" "${4:-3}" "$work"
