#!/bin/sh
# Encodes and decodes 64 MiB with our hqx and with macutils binhex/hexbin in one run,
# and prints the speeds in MB/s (10^6 bytes of the plain file per second) and their ratio.
# usage: bench/hqx/run.sh <build-dir>     (the build must hold bin/hqx)
set -eu
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
hqx=$(cd "$1" && pwd)/bin/hqx
[ -x "$hqx" ] || { echo "$hqx not found: build the target hqx first" >&2; exit 2; }
for tool in binhex hexbin; do
  command -v $tool >/dev/null || { echo "$tool not found (Debian package macutils)" >&2; exit 2; }
done
rounds=${HQX_BENCH_ROUNDS:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 64 MiB: half random bytes, a quarter text lines, a quarter long runs of zeros and of 0x90.
{
  head -c 33554432 /dev/urandom
  yes 'Quarterly figures, region north: 1024 units, 17.5% up on the year before.' | head -c 16777216
  head -c 8388608 /dev/zero
  head -c 8388608 /dev/zero | tr '\000' '\220'
} > bench.bin
size=$(wc -c < bench.bin)

now() { date +%s.%N; }
# best of the rounds, in seconds
best() {
  b=
  i=0
  while [ $i -lt "$rounds" ]; do
    t0=$(now); "$@"; t1=$(now)
    b=$(echo "$t0 $t1 ${b:-}" | awk '{ d = $2 - $1; if ($3 == "" || d < $3) print d; else print $3 }')
    i=$((i + 1))
  done
  echo "$b"
}

ours_encode() { "$hqx" -e bench.bin ours.hqx; }
peer_encode() { binhex -d bench.bin > peer.hqx; }
ours_decode() { "$hqx" -d ours.hqx ours.out; }
peer_decode() { rm -rf peer && mkdir peer && (cd peer && hexbin -d ../ours.hqx); }

te_ours=$(best ours_encode)
te_peer=$(best peer_encode)
td_ours=$(best ours_decode)
td_peer=$(best peer_decode)

# Both sides must have produced the right bytes.
cmp -s ours.out bench.bin || { echo "hqx -d gave wrong output" >&2; exit 1; }
cmp -s peer/bench.bin.data bench.bin || { echo "hexbin -d gave wrong output" >&2; exit 1; }
sed '1s/.*/(This file must be converted with BinHex 4.0)/' peer.hqx > peer-std.hqx
"$hqx" -d peer-std.hqx check.out && cmp -s check.out bench.bin || { echo "binhex output did not decode" >&2; exit 1; }

echo "$size $te_ours $te_peer $td_ours $td_peer $rounds" | awk '{
  mb = $1 / 1e6
  printf "BinHex 4.0, %.1f MiB mixed data, best of %d rounds\n", $1 / 1048576, $6
  printf "encode  hqx -e    %7.1f MB/s   binhex -d %7.1f MB/s   ratio %.2f\n", mb / $2, mb / $3, $3 / $2
  printf "decode  hqx -d    %7.1f MB/s   hexbin -d %7.1f MB/s   ratio %.2f\n", mb / $4, mb / $5, $5 / $4
}'
