#!/bin/bash
# usage: imap-seed.sh DIR [--reset FOLDER]... [--bench N]
# Adds the IMAP index tests' folders to the running Dovecot of DIR (its servers.env), through IMAP itself,
# so it is additive and idempotent: a folder already holding its messages is left as it is.
#   ReadOnly   2 messages; its mbox file made read-only, so SELECT answers [READ-ONLY]
#   Headers    an 8-bit header, encoded words, a 2,500-byte header line
#   Big        one message of about 20 MB (generated here, never stored in the tree)
#   Renumber   5 messages that the tests expunge from a second session (--reset Renumber makes them anew)
#   Bench<N>   with --bench N: N small messages for the index benchmark
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: imap-seed.sh DIR [--reset FOLDER]... [--bench N]" >&2; exit 2; }
DIR=$(cd "$1" && pwd -P)
shift
[ -f "$DIR/servers.env" ] || { echo "imap-seed.sh: $DIR holds no servers.env" >&2; exit 1; }
exec python3 - "$DIR" "$@" <<'PY'
import imaplib, os, sys

d = sys.argv[1]
env = {}
for line in open(os.path.join(d, "servers.env")):
    line = line.strip()
    if line and not line.startswith("#") and "=" in line:
        k, v = line.split("=", 1)
        env[k] = v.strip("'")
resets, bench, args = set(), 0, sys.argv[2:]
while args:
    a = args.pop(0)
    if a == "--reset":
        resets.add(args.pop(0))
    elif a == "--bench":
        bench = int(args.pop(0))
    else:
        sys.exit("imap-seed.sh: unknown option " + a)

def msg(n, subject, extra=b"", body=None):
    head = (b"From: Seed Sender %d <seed%d@example.org>\r\n" % (n, n)
            + b"To: Tester <tester@localhost>\r\n"
            + b"Date: Mon, %d Feb 2026 10:%02d:00 +0000\r\n" % (1 + n % 28, n % 60)
            + b"Subject: " + subject + b"\r\n"
            + b"Message-ID: <seed.%d.%s@example.org>\r\n" % (n, subject.split(b" ")[0].lower()) + extra)
    return head + b"\r\n" + (body if body is not None else b"Body of message %d.\r\n" % n)

def big():
    line = b"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\n"  # 74 bytes
    body = b"Start of the big message.\r\n" + line * (20 * 1024 * 1024 // len(line)) + b"End of the big message.\r\n"
    return msg(1, b"Big message", body=body)

folders = {
    "ReadOnly": [msg(1, b"Read only one"), msg(2, b"Read only two")],
    "Headers": [msg(1, b"Gr\xfc\xdfe aus M\xfcnchen", b"X-Note: 8-bit\r\n"),
                msg(2, b"=?UTF-8?Q?Gr=C3=BC=C3=9Fe_encoded?=", b"X-Note: encoded\r\n"),
                msg(3, b"Long header", b"X-Long: " + b"y" * 2500 + b"\r\n")],
    "Big": None,
    "Renumber": [msg(n, b"Renumber %d" % n) for n in range(1, 6)],
}
if bench:
    folders["Bench%d" % bench] = [msg(n, b"Bench %d" % n) for n in range(1, bench + 1)]

m = imaplib.IMAP4(env["ONDREL_HOST"], int(env["ONDREL_IMAP_PORT"]))
m.login(env["ONDREL_MAIL_USER"], env["ONDREL_MAIL_PASSWORD"])
home = os.path.join(d, "dovecot", "home", env["ONDREL_MAIL_USER"], "mail")
for name, msgs in folders.items():
    want = 1 if msgs is None else len(msgs)
    path = os.path.join(home, name)
    if name == "ReadOnly" and os.path.exists(path):
        os.chmod(path, 0o600)  # writable while it is checked and filled
    typ, data = m.status(name, "(MESSAGES)")
    have = int(data[0].split(b"MESSAGES ")[1].rstrip(b")")) if typ == "OK" else -1
    if have == want and name not in resets:
        pass
    else:
        if have >= 0:
            m.delete(name)
        m.create(name)
        for body in (msgs if msgs is not None else [big()]):
            typ, data = m.append(name, None, None, body)
            if typ != "OK":
                sys.exit("imap-seed.sh: APPEND to %s refused: %r" % (name, data))
        print("imap-seed.sh: %s holds %d messages" % (name, want))
    if name == "ReadOnly" and os.path.exists(path):
        os.chmod(path, 0o400)
m.logout()
PY
