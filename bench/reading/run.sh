#!/bin/sh
# The reading window on a 20 MB message with 10 attachments (base64 pictures, a PDF, a text part first):
# from WM_READER_LOAD to the body shown, beside the structure parse alone (ondrel-tool mime parts) on the
# same file; then a 100,000-line text part.
# usage: bench/reading/run.sh <build-dir>     (targets bench_reading and ondrel-tool built)
set -eu
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build=$(cd "$1" && pwd)
bench=$build/bin/bench_reading
tool=$build/bin/ondrel-tool
for b in "$bench" "$tool"; do [ -x "$b" ] || { echo "$b not found: build it first" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

python3 - "$work/big.eml" "$work/lines.eml" <<'PY'
import base64, os, sys
def part(f, ctype, data, name):
    f.write(b"--=_b\r\nContent-Type: %s; name=\"%s\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" % (ctype, name))
    f.write(base64.encodebytes(data).replace(b"\n", b"\r\n"))
with open(sys.argv[1], "wb") as f:
    f.write(b"From: bench@example.com\r\nSubject: big\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n")
    f.write(b"--=_b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + b"The body of the message.\r\n" * 200)
    each = 20 * 1024 * 1024 // 10 * 3 // 4
    for i in range(9):
        part(f, b"image/jpeg", os.urandom(each), b"picture%d.jpg" % i)
    part(f, b"application/pdf", b"%PDF-1.4\n" + os.urandom(each), b"doc.pdf")
    f.write(b"--=_b--\r\n")
with open(sys.argv[2], "wb") as f:
    f.write(b"From: bench@example.com\r\nSubject: lines\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n")
    for i in range(100000):
        f.write(b"line %d of a long text part\r\n" % i)
PY

t0=$(now); "$tool" mime parts "$work/big.eml" >/dev/null; t1=$(now)
parse=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
show=$("$bench" "$work/big.eml" 3)
lines=$("$bench" "$work/lines.eml" 3)
echo "20 MB, 10 attachments: structure parse (ondrel-tool mime parts) ${parse} s; WM_READER_LOAD to body shown ${show} s;" \
     "ratio $(awk -v a="$parse" -v b="$show" 'BEGIN { printf "%.2f", b / a }')"
echo "100,000-line text part: WM_READER_LOAD to shown ${lines} s"
