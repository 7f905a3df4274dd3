#!/bin/sh
# Times "ondrel-tool mbox index" (count + one indexing pass) against
# "grep -c '^From '" on the same generated mailbox, in one run, and prints the
# ratio and the peak memory of both (also on a mailbox an eighth the size, to
# show that memory does not grow with the file).
#
# usage: bench/mbox/run.sh <build-dir> [size-MiB (1024)] [messages (100000)] [rounds (3)]
set -eu
build=${1:?usage: run.sh <build-dir> [size-MiB] [messages] [rounds]}
mib=${2:-1024}
messages=${3:-100000}
rounds=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/bin/ondrel-tool"
[ -x "$tool" ] || { echo "no $tool: build the target ondrel-tool first" >&2; exit 1; }
if [ ! -x /usr/bin/time ]; then
    echo "installing package 'time' for /usr/bin/time -v" >&2
    apt-get install -y -q -o DPkg::Lock::Timeout=300 time >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
big="$work/big.mbx"
small="$work/small.mbx"
python3 "$here/gen_mbox.py" "$big" $((mib * 1024 * 1024)) "$messages"
python3 "$here/gen_mbox.py" "$small" $((mib * 1024 * 1024 / 8)) $((messages / 8))
cat "$big" "$small" >/dev/null # both tools read from the page cache

# run LABEL OUTFILE CMD...: best wall time (s) of $rounds runs in $work/LABEL.time, peak RSS (KiB) in $work/LABEL.rss
run() {
    label=$1; out=$2; shift 2
    best=""; rss=0
    i=0
    while [ $i -lt "$rounds" ]; do
        t0=$(date +%s%N)
        /usr/bin/time -v -o "$work/tv" "$@" >"$out"
        t1=$(date +%s%N)
        t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
        r=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/tv")
        best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
        [ "$r" -gt "$rss" ] && rss=$r
        i=$((i + 1))
    done
    echo "$best" >"$work/$label.time"
    echo "$rss" >"$work/$label.rss"
}

run grep "$work/grep.out" grep -c '^From ' "$big"
run index "$work/index.out" "$tool" mbox index "$big"
run count "$work/count.out" "$tool" mbox count "$big"
run grep_small "$work/grep_small.out" grep -c '^From ' "$small"
run index_small "$work/index_small.out" "$tool" mbox index "$small"

grep_count=$(cat "$work/grep.out")
index_rows=$(wc -l <"$work/index.out")
[ "$grep_count" = "$index_rows" ] || { echo "MISMATCH: grep counts $grep_count, index has $index_rows rows" >&2; exit 1; }

[ "$grep_count" = "$(cat "$work/count.out")" ] || { echo "MISMATCH: grep counts $grep_count, mbox count $(cat "$work/count.out")" >&2; exit 1; }

size=$(stat -c %s "$big")
tg=$(cat "$work/grep.time"); ti=$(cat "$work/index.time"); tc=$(cat "$work/count.time")
echo "mailbox: $size bytes, $grep_count messages (best of $rounds runs, page cache warm)"
awk -v tg="$tg" -v ti="$ti" -v tc="$tc" -v s="$size" 'BEGIN {
    printf "grep -c '\''^From '\''      %7.3f s  %8.0f MB/s\n", tg, s / 1e6 / tg
    printf "ondrel-tool mbox index %7.3f s  %8.0f MB/s   (count + index pass)\n", ti, s / 1e6 / ti
    printf "ondrel-tool mbox count %7.3f s  %8.0f MB/s   (count alone)\n", tc, s / 1e6 / tc
    printf "ratio index/grep       %7.2f\n", ti / tg
}'
echo "peak memory (max RSS, KiB): ondrel-tool $(cat "$work/index.rss") on $mib MiB, $(cat "$work/index_small.rss") on $((mib / 8)) MiB; grep $(cat "$work/grep.rss") / $(cat "$work/grep_small.rss")"
