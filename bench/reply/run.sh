#!/bin/sh
# Reply and forward on big messages, through ondrel-tool (the logic the reading window calls):
#  1. the quotation of a quoted-printable UTF-8 text part of SIZE MiB, followed by a 10 MiB attachment,
#     against Python's email package (parse, decode part 1 by its charset, ">" before every line);
#  2. the forward of a POP3 retrieval file of SIZE MiB (status line, dot-stuffing, final "."), against
#     sed removing the status line, the stuffing and the "." line.
# usage: bench/reply/run.sh <build-dir> [SIZE-MiB]     (target ondrel-tool built; SIZE 20 by default)
set -eu
[ $# -ge 1 ] || { echo "usage: $0 <build-dir> [SIZE-MiB]" >&2; exit 2; }
build=$(cd "$1" && pwd)
size=${2:-20}
tool=$build/bin/ondrel-tool
[ -x "$tool" ] || { echo "$tool not found: build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }

python3 - "$work/mime.eml" "$work/pop3.txt" "$size" <<'PY'
import base64, os, quopri, sys
size = int(sys.argv[3]) * 1024 * 1024
line = "Grüße aus Köln, eine Zeile Text mit Umlauten: äöü ÄÖÜ ß.\n".encode("utf-8")
text = line * (size // len(line))
with open(sys.argv[1], "wb") as f:
    f.write(b"From: Ann <ann@example.com>\r\nTo: me@example.com\r\nSubject: big\r\nDate: Mon, 3 Mar 1997 10:15:00 +0100\r\n"
            b"Message-ID: <big@example.com>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n")
    f.write(b"--=_b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n")
    f.write(quopri.encodestring(text).replace(b"\n", b"\r\n"))
    f.write(b"--=_b\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n")
    f.write(base64.encodebytes(os.urandom(10 * 1024 * 1024 * 3 // 4)).replace(b"\n", b"\r\n"))
    f.write(b"--=_b--\r\n")
with open(sys.argv[2], "wb") as f:
    f.write(b"+OK %d octets\r\nFrom: Ann <ann@example.com>\r\nSubject: big\r\n\r\n" % size)
    body = b"..a stuffed line\r\nan ordinary line of the message body, some sixty bytes\r\n"
    f.write(body * (size // len(body)))
    f.write(b".\r\n")
PY

t0=$(now); "$tool" reply answer --quote "$work/mime.eml" > "$work/ours.txt"; t1=$(now)
python3 - "$work/mime.eml" "$work/peer.txt" <<'PY'
import email, sys
from email import policy
msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=policy.compat32)
part = next(p for p in msg.walk() if not p.is_multipart())
text = part.get_payload(decode=True).decode(part.get_content_charset() or "us-ascii")
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("".join(">" + l + "\n" for l in text.splitlines()))
PY
t2=$(now)
grep -c '^>' "$work/ours.txt" > "$work/n1"; grep -c '^>' "$work/peer.txt" > "$work/n2"
cmp -s "$work/n1" "$work/n2" || { echo "the quotations differ in length" >&2; exit 1; }
ours=$(secs "$t0" "$t1"); peer=$(secs "$t1" "$t2")
echo "quotation of a ${size} MiB quoted-printable UTF-8 part (+10 MiB attachment): ondrel ${ours} s, Python email ${peer} s, ratio $(ratio "$peer" "$ours")"

t0=$(now); "$tool" reply forward --retrieved "$work/pop3.txt" > "$work/fwd.txt"; t1=$(now)
sed -e '1d' -e '/^\.\r$/d' -e 's/^\.\././' "$work/pop3.txt" > "$work/sed.txt"; t2=$(now)
[ "$(grep -c '^\.a stuffed' "$work/fwd.txt")" = "$(grep -c '^\.a stuffed' "$work/sed.txt")" ] \
  || { echo "the forwards differ" >&2; exit 1; }
ours=$(secs "$t0" "$t1"); peer=$(secs "$t1" "$t2")
echo "forward of a ${size} MiB POP3 retrieval: ondrel ${ours} s, sed ${peer} s, ratio $(ratio "$peer" "$ours")"
