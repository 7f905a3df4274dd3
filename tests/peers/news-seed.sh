#!/bin/bash
# usage: news-seed.sh DIR
# Adds the articles the news tests read to the INN instance under DIR (made
# by start.sh): in test.alpha, an article with "." and ".." lines and a last
# line ".", one with encoded Subject and From, one without a Lines header and
# one of 2 MB (made here). Additive and idempotent: each article has its own
# Message-ID and is posted only when the server does not have it yet. innd's
# article size limit is raised once (inn.conf "maxartsize", which innd reads
# only when it starts: it is restarted then).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/inn.sh"

[ $# -eq 1 ] || die "usage: news-seed.sh DIR"
DIR=$(cd "$1" && pwd -P)
conf=$(inn_conf "$DIR")
[ -f "$conf" ] || die "no INN instance in $DIR"

if ! grep -q '^maxartsize:' "$conf"; then
    say "INN: raising the article size limit (innd restarts)"
    printf 'maxartsize:     4000000\n' >> "$conf"
    old=$(cat "$DIR/pids/innd" 2> /dev/null || true)
    inn_shutdown "$DIR"
    for _ in $(seq 100); do
        [ -n "$old" ] && kill -0 "$old" 2> /dev/null || break
        sleep 0.1
    done
    INNCONF=$conf setsid "$INN_BIN/innd" -d < /dev/null > "$DIR/inn/log/innd.out" 2>&1 &
    echo $! > "$DIR/pids/innd"
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$DIR/pids/innd")" "INN innd:$NNTP_PORT:greet:200" \
        || die "innd did not come back (output: $DIR/inn/log/innd.out)"
fi

# nnrpd has a limit of its own per access block (readers.conf is read for every connection).
for f in "$DIR"/inn/etc/readers*.conf; do
    grep -q 'localmaxartsize' "$f" || sed -i 's/^\( *\)access: /\1localmaxartsize: 4000000\n&/' "$f"
done

"$PY" - "$NNTP_PORT" <<'PYEOF'
import socket, sys

port = int(sys.argv[1])
s = socket.create_connection(("127.0.0.1", port), timeout=30)
f = s.makefile("rb")

def line():
    return f.readline().decode("latin-1").rstrip("\r\n")

def cmd(text):
    s.sendall(text.encode() + b"\r\n")
    return line()

def article(mid, headers, body):
    head = "".join(f"{k}: {v}\r\n" for k, v in headers)
    return (f"From: Seed <seed@example.com>\r\nNewsgroups: test.alpha\r\nMessage-ID: <{mid}@ondrel.test>\r\n"
            + head + "\r\n" + body)

big = "".join(f"Line {i:06d} of the large article, to fill two megabytes of text in the group.\r\n"
              for i in range(25000))
articles = [
    ("seed-dots", [("Subject", "Dots"), ("Lines", "6")], "first\r\n.\r\n..\r\n.hidden\r\nend.\r\n.\r\n"),
    ("seed-encoded", [("Subject", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?="),
                      ("Lines", "1")], "Encoded words in the header.\r\n"),
    ("seed-nolines", [("Subject", "No Lines header")], "This article has no Lines header.\r\n"),
    ("seed-big", [("Subject", "Large article"), ("Lines", "25000")], big),
]

greeting = line()
if not greeting.startswith("20"):
    sys.exit("seed: greeting " + greeting)
cmd("MODE READER")
posted = 0
for mid, headers, body in articles:
    if cmd(f"STAT <{mid}@ondrel.test>").startswith("223"):
        continue
    text = article(mid, headers, body).replace("\r\n.", "\r\n..")
    if text.startswith("."):
        text = "." + text
    r = cmd("POST")
    if not r.startswith("340"):
        sys.exit("seed: POST gave " + r)
    s.sendall(text.encode() + b".\r\n")
    r = line()
    if not r.startswith("240"):
        sys.exit(f"seed: {mid} refused: {r}")
    posted += 1
cmd("QUIT")
print(f"servers: INN: {posted} seed articles posted", file=sys.stderr)
PYEOF
