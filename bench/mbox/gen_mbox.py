#!/usr/bin/env python3
"""Writes a mailbox of N messages of about SIZE bytes in all (CR LF lines,
escaped "From " body lines, encoded subjects, some "+OK message" status lines).

usage: gen_mbox.py OUT SIZE_BYTES MESSAGES [SEED]
"""
import random
import sys

out_path, total, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1997)
per_message = total // count

words = ("mail news server index folder message header body line text time date from subject "
         "reply forward attach coded base64 quoted printable window socket timer local store").split()
body_pool = []
for i in range(4000):
    n = rng.randint(6, 13)
    line = " ".join(rng.choice(words) for _ in range(n))
    if i % 97 == 0:
        line = " From " + line  # stored escaped, as the program writes it
    body_pool.append(line.encode() + b"\r\n")
days = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

with open(out_path, "wb", buffering=1 << 22) as f:
    written = 0
    for m in range(count):
        d, mo, y = rng.randint(1, 28), rng.randrange(12), rng.randint(1995, 2026)
        user = "user%d@example.org" % rng.randrange(5000)
        head = ["From %s %s %s %02d %02d:%02d:%02d %d" % (user, days[m % 7], months[mo], d, m % 24, m % 60, m % 60, y)]
        if m % 10 == 0:
            head.append("+OK message %d (%d octets)" % (m + 1, per_message))
        head += [
            "Received: from relay%d.example.net by mx.example.org; %s, %d %s %d 10:%02d:00 +0100" % (m % 9, days[m % 7], d, months[mo], y, m % 60),
            "Message-ID: <%d.%d@example.org>" % (m, rng.randrange(1 << 30)),
            "Date: %s, %d %s %d 10:%02d:00 +0100" % (days[m % 7], d, months[mo], y, m % 60),
            "From: \"User %d\" <%s>" % (m % 5000, user),
            "To: someone@example.com",
            ("Subject: =?ISO-8859-1?Q?Caf=E9_number_%d?=" % m) if m % 5 == 0 else ("Subject: message number %d" % m),
            "MIME-Version: 1.0",
            "Content-Type: text/plain; charset=us-ascii",
            "",
        ]
        chunk = [("\r\n".join(head) + "\r\n").encode()]
        size = len(chunk[0])
        target = per_message if m < count - 1 else total - written
        while size < target - 80:
            line = body_pool[rng.randrange(len(body_pool))]
            chunk.append(line)
            size += len(line)
        data = b"".join(chunk)
        f.write(data)
        written += len(data)
