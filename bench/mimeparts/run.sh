#!/bin/sh
# Side-by-side benchmark of the MIME structure code and DES.
#  1. a 50 MiB message with 20 base64 parts: our parse + decode of every part against
#     Python's email package (parse + get_payload(decode=True), each part written to a file);
#  2. DES in ECB mode on 16 MiB: ours against openssl enc -des-ecb -nopad (legacy provider),
#     and the whole attachment encipherment (base64, DES, hexadecimal lines) for scale.
# usage: bench/mimeparts/run.sh <build-dir>     (target bench_mimeparts built)
set -eu
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build=$(cd "$1" && pwd)
bench=$build/bin/bench_mimeparts
[ -x "$bench" ] || { echo "$bench not found: build the target bench_mimeparts first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1048576 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }

python3 - "$work/big.eml" <<'PY'
import base64, os, sys
parts = 20
size = 50 * 1024 * 1024 // parts * 3 // 4   # decoded bytes per part: the coded message is about 50 MiB
with open(sys.argv[1], "wb") as f:
    f.write(b"From: bench@example.com\r\nSubject: big\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: multipart/mixed; boundary=\"=_bench\"\r\n\r\n")
    for i in range(parts):
        data = os.urandom(size)
        f.write(b"--=_bench\r\nContent-Type: application/octet-stream; name=\"part%d.bin\"\r\n"
                b"Content-Transfer-Encoding: base64\r\n\r\n" % i)
        coded = base64.encodebytes(data).replace(b"\n", b"\r\n")
        f.write(coded)
    f.write(b"--=_bench--\r\n")
PY
bytes=$(stat -c %s "$work/big.eml")

mkdir "$work/ours" "$work/py"
t0=$(now); "$bench" parse "$work/big.eml" "$work/ours" >/dev/null; t1=$(now)
ours=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
t0=$(now)
python3 - "$work/big.eml" "$work/py" <<'PY'
import email, os, sys
from email import policy
msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=policy.compat32)
for n, part in enumerate(p for p in msg.walk() if not p.is_multipart()):
    with open(os.path.join(sys.argv[2], "part%d" % n), "wb") as f:
        f.write(part.get_payload(decode=True))
PY
t1=$(now)
py=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
same=yes
for n in $(seq 0 19); do cmp -s "$work/py/part$n" "$work/ours/B$((n + 1)).bin" || same=no; done
echo "MIME parse + decode, $(rate "$bytes" 1) MiB message, 20 base64 parts (outputs identical: $same)"
printf '  ondrel         %6.2f s  %7s MB/s\n' "$ours" "$(rate "$bytes" "$ours")"
printf '  python email   %6.2f s  %7s MB/s\n' "$py" "$(rate "$bytes" "$py")"
echo "  ratio ondrel/python: $(ratio "$ours" "$py")x faster"

head -c 16777216 /dev/urandom > "$work/des.in"
key=0123456789ABCDEF
t0=$(now); "$bench" des "$key" "$work/des.in" "$work/des.ours" >/dev/null; t1=$(now)
ours=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
t0=$(now)
if openssl enc -des-ecb -nopad -K "$key" -provider legacy -provider default -in "$work/des.in" -out "$work/des.ssl" 2>/dev/null; then
    t1=$(now)
    ssl=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    cmp -s "$work/des.ours" "$work/des.ssl" && same=yes || same=no
    echo "DES ECB encipher, 16 MiB (outputs identical: $same)"
    printf '  ondrel         %6.2f s  %7s MB/s\n' "$ours" "$(rate 16777216 "$ours")"
    printf '  openssl        %6.2f s  %7s MB/s\n' "$ssl" "$(rate 16777216 "$ssl")"
    echo "  ratio ondrel/openssl: $(ratio "$ours" "$ssl")x"
else
    echo "DES: openssl without the legacy provider; ondrel alone: $(rate 16777216 "$ours") MB/s"
fi
t0=$(now); "$bench" crypt "$work/des.in" "$work/des.crypt" >/dev/null; t1=$(now)
cr=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
printf '  attachment encipherment (base64 + DES + hex lines), 16 MiB: %6.2f s  %s MB/s\n' "$cr" "$(rate 16777216 "$cr")"
