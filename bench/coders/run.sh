#!/bin/bash
# Times the file coders of ondrel-tool side by side with independent tools on
# the same data, whole processes, best of N runs, and prints MB/s and ratios.
#   base64 encode/decode (256 MiB of data)  vs coreutils base64
#   quoted-printable decode (64 MiB of text) vs python3 -m quopri -d
#   uuencode/uudecode (256 MiB of data)     vs sharutils uuencode/uudecode
# Ours is "ondrel-tool code ..." when built, else bench_coders (same arguments).
# Usage: bench/coders/run.sh <build-dir> [MiB] [runs]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [MiB] [runs]}
mib=${2:-256}
runs=${3:-3}
if [ -x "$build/bin/ondrel-tool" ]; then
    ours=("$build/bin/ondrel-tool" code)
elif [ -x "$build/bin/bench_coders" ]; then
    ours=("$build/bin/bench_coders")
else
    echo "missing $build/bin/ondrel-tool and $build/bin/bench_coders (build either target)" >&2
    exit 2
fi
for t in base64 python3 uuencode uudecode; do
    command -v "$t" >/dev/null || { echo "missing peer tool $t" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-bench-coders.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# best <command...>: runs the command $runs times, prints the best wall time in seconds.
best() {
    local b="" s e t
    for _ in $(seq "$runs"); do
        s=$(date +%s%N)
        "$@" >/dev/null
        e=$(date +%s%N)
        t=$(( e - s ))
        if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
    done
    awk -v t="$b" 'BEGIN { printf "%.3f", t / 1e9 }'
}
mbs() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1048576 / s }'; }
row() { # label bytes ours_s peer_name peer_s
    local o p
    o=$(mbs "$2" "$3"); p=$(mbs "$2" "$5")
    printf '%-22s ours %8.1f MB/s (%6.3f s)   %-22s %8.1f MB/s (%6.3f s)   ours/peer %5.2fx\n' \
        "$1" "$o" "$3" "$4" "$p" "$5" "$(awk -v p="$5" -v o="$3" 'BEGIN { printf "%.3f", p / o }')"
}
# Wrappers so that the peers' output goes to a file as ours does.
b64enc() { base64 "$1" >"$2"; }
b64dec() { base64 -d "$1" >"$2"; }
qpdec() { python3 -m quopri -d "$1" >"$2"; }
uuenc() { uuencode "$1" "$1" >"$2"; }

echo "preparing ${mib} MiB of data in $work"
head -c $(( mib * 1048576 )) /dev/urandom >data.bin
base64 data.bin >data.b64
uuencode data.bin data.bin >data.uue
# Quoted-printable text: mostly readable lines with some 8-bit bytes, a quarter of the size.
python3 - $(( mib * 1048576 / 4 )) <<'PY'
import sys, random, binascii
n = int(sys.argv[1]); random.seed(1)
words = [b"the", b"message", b"caf\xe9", b"cr\xe8me", b"na\xefve", b"=", b"mail", b"x" * 9, b"\t", b"r\xe9sum\xe9"]
out = bytearray()
while len(out) < n:
    out += b" ".join(random.choice(words) for _ in range(random.randint(3, 30))) + b"\n"
data = bytes(out[:out.rfind(b"\n", 0, n) + 1])  # whole lines
open("text.bin", "wb").write(data)
open("text.qp", "wb").write(binascii.b2a_qp(data))
PY

size=$(stat -c %s data.bin)
b64size=$(stat -c %s data.b64)
qpsize=$(stat -c %s text.qp)
uusize=$(stat -c %s data.uue)

printf '\n%s\n' "ours: ${ours[*]}; whole processes, best of $runs; MB/s counted on the input of each run"
row "base64 encode" "$size" "$(best "${ours[@]}" base64-encode data.bin ours.b64)" "coreutils base64" "$(best b64enc data.bin peer.b64)"
row "base64 decode" "$b64size" "$(best "${ours[@]}" base64-decode data.b64 ours.out)" "coreutils base64 -d" "$(best b64dec data.b64 peer.out)"
cmp -s ours.out data.bin && cmp -s peer.out data.bin || { echo "base64 outputs differ" >&2; exit 1; }
row "quoted-printable dec." "$qpsize" "$(best "${ours[@]}" qp-decode text.qp ours.txt)" "python3 quopri -d" "$(best qpdec text.qp peer.txt)"
# Ours writes CR LF line ends; the text is the same.
tr -d '\r' <ours.txt | cmp -s - peer.txt || { echo "quoted-printable outputs differ" >&2; exit 1; }
row "uuencode" "$size" "$(best "${ours[@]}" uuencode data.bin ours.uue)" "sharutils uuencode" "$(best uuenc data.bin peer.uue)"
row "uudecode" "$uusize" "$(best "${ours[@]}" uudecode data.uue ours.out)" "sharutils uudecode" "$(best uudecode -o peer.out data.uue)"
cmp -s ours.out data.bin && cmp -s peer.out data.bin || { echo "uudecode outputs differ" >&2; exit 1; }
echo "ratio = peer time / our time (above 1: ours is faster)"
