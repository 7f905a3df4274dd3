#!/usr/bin/env python3
"""Writes the message corpus of tst_mimeparts (CR LF line ends, fixed contents).

usage: make_corpus.py OUTDIR HQX-TOOL
HQX-TOOL is the BinHex encoder built with the project (bin/hqx); uuencode comes
from sharutils. The files are kept in the repository; run this only to change them.
"""
import base64, os, random, subprocess, sys, tempfile

out, hqx = sys.argv[1], sys.argv[2]
rnd = random.Random(20261224)

def blob(n):
    return bytes(rnd.randrange(256) for _ in range(n))

def b64(data):
    s = base64.b64encode(data).decode()
    return "\n".join(s[i:i + 76] for i in range(0, len(s), 76))

def write(name, text):
    data = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("latin-1" if isinstance(text, str) else None)
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

def write_bytes(name, data):
    data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

PNG = blob(700)
GIF = blob(333)
PDF = blob(2500)
RATES = b64(b"rates\n")
NOTPW = b64(b"not the password file\n")

write("mixed.eml", f"""From: Alice <alice@example.com>
To: bob@example.com
Subject: report
Date: Tue, 22 Dec 2026 10:00:00 +0100
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="=_mixed_01"

This is a multi-part message in MIME format.

--=_mixed_01
Content-Type: text/plain; charset="us-ascii"
Content-Transfer-Encoding: 7bit

Hello Bob,
the report is attached.
--=_mixed_01
Content-Type: application/pdf; name="report 2026.pdf"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="report 2026.pdf"
Content-Description: annual report

{b64(PDF)}
--=_mixed_01
Content-Type: text/plain; charset=ISO-8859-1
Content-Transfer-Encoding: quoted-printable

Caf=E9 cr=E8me, a very long line that the sender broke with a soft line bre=
ak in the middle of a word.
Second line =3D with an escaped equals sign.
--=_mixed_01--

epilogue text
""")

write("alternative.eml", f"""From: news@example.org
To: reader@example.com
Subject: newsletter
MIME-Version: 1.0
Content-Type: multipart/mixed;
 boundary="----=_outer_7f"

------=_outer_7f
Content-Type: multipart/alternative;
\tboundary="----=_inner_a1"

------=_inner_a1
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: quoted-printable

Gr=C3=BC=C3=9Fe aus K=C3=B6ln
------=_inner_a1
Content-Type: text/html; charset=utf-8
Content-Transfer-Encoding: quoted-printable

<html><body><p>Gr=C3=BC=C3=9Fe aus K=C3=B6ln</p></body></html>
------=_inner_a1--

------=_outer_7f
Content-Type: image/png;
 name="chart.png"
Content-Transfer-Encoding: base64
Content-Disposition: attachment;
 filename="chart.png"

{b64(PNG)}
------=_outer_7f--
""")

write("related.eml", f"""From: shop@example.com
To: buyer@example.com
Subject: your order
MIME-Version: 1.0
Content-Type: multipart/related; type="text/html"; boundary="rel-boundary"

--rel-boundary
Content-Type: text/html; charset=us-ascii
Content-Transfer-Encoding: 7bit

<html><body><img src="cid:logo@shop"><img src="cid:item@shop"></body></html>
--rel-boundary
Content-Type: image/png
Content-ID: <logo@shop>
Content-Transfer-Encoding: base64

{b64(PNG)}
--rel-boundary
Content-Type: image/gif; name=item.gif
Content-ID: <item@shop>
Content-Transfer-Encoding: BASE64

{b64(GIF)}
--rel-boundary--
""")

write("rfc822-top.eml", f"""From: gateway@example.net
To: bob@example.com
Subject: forwarded
MIME-Version: 1.0
Content-Type: message/rfc822

From: carol@example.net
To: dave@example.net
Subject: inner message
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary=inner42

--inner42
Content-Type: text/plain

The enclosed message's text.
--inner42
Content-Type: application/octet-stream; name=data.bin
Content-Transfer-Encoding: base64

{b64(GIF)}
--inner42--
""")

write("rfc822-part.eml", f"""From: bob@example.com
To: alice@example.com
Subject: Fwd: lunch
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="fwd-b"

--fwd-b
Content-Type: text/plain; charset=us-ascii

See the message below.
--fwd-b
Content-Type: message/rfc822
Content-Description: forwarded message

From: carol@example.net
To: bob@example.com
Subject: lunch
Date: Mon, 21 Dec 2026 12:00:00 +0000

Lunch at noon?
--fwd-b--
""")

write("folded.eml", f"""From: folded@example.com
Subject: folded header lines
MIME-Version: 1.0
Content-Type:
\tmultipart/mixed;
\tboundary="folded_b"

--folded_b
Content-Type:  text/plain;
   charset="windows-1252"
Content-Transfer-Encoding: 8bit

Two blanks after the colon and a charset on a continuation line: \x80 \x93quoted\x94.
--folded_b
Content-Type: application/octet-stream;
\tname="folded name.bin"
Content-Transfer-Encoding:
 base64

{b64(PDF[:900])}
--folded_b--
""")

write("rfc2231.eml", f"""From: intl@example.com
Subject: international names
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="b2231"

--b2231
Content-Type: text/plain; charset=us-ascii

Three attachments with encoded names.
--b2231
Content-Type: application/octet-stream; name*=utf-8''%E2%82%AC%20rates.txt
Content-Transfer-Encoding: base64

{RATES}
--b2231
Content-Type: application/octet-stream;
 name*0*=iso-8859-1''R%E9sum%E9%20;
 name*1="of the year";
 name*2*=%2Edoc
Content-Transfer-Encoding: base64

{b64(GIF[:100])}
--b2231
Content-Type: image/gif; name="=?UTF-8?B?w6Rwc2lsb24uZ2lm?="
Content-Transfer-Encoding: base64

{b64(GIF)}
--b2231
Content-Type: application/octet-stream; name="../../etc/passwd"
Content-Transfer-Encoding: base64

{NOTPW}
--b2231--
""")

# BinHex and uuencode parts, made by the project's BinHex encoder and by uuencode.
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "mac file.bin")
    with open(src, "wb") as f:
        f.write(PDF[:1500])
    subprocess.run([hqx, "-e", src, os.path.join(tmp, "coded.hqx")], check=True)
    hqx_text = open(os.path.join(tmp, "coded.hqx"), "rb").read().decode("ascii").strip()
    uu_text = subprocess.run(["uuencode", "photo.gif"], input=GIF, stdout=subprocess.PIPE,
                             check=True).stdout.decode("ascii").strip()

write("binhex-uu.eml", f"""From: mac@example.com
Subject: old coders
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="old_coders"

--old_coders
Content-Type: text/plain

A BinHex part, a uuencoded part and a base64 part.
--old_coders
Content-Type: application/mac-binhex40; name="mac file.hqx"

{hqx_text}
--old_coders
Content-Type: image/gif; name="photo.gif"
Content-Transfer-Encoding: x-uuencode

{uu_text}
--old_coders
Content-Type: application/octet-stream; name="tail.bin"
Content-Transfer-Encoding: base64

{b64(PNG[:200])}
--old_coders--
""")

write("binhex-single.eml", f"""From: mac@example.com
Subject: one BinHex file
MIME-Version: 1.0
Content-Type: application/mac-binhex40; name="single.hqx"

{hqx_text}
""")

write_bytes("utf8-8bit.eml", """From: =?UTF-8?Q?J=C3=BCrgen?= <j@example.de>
Subject: =?UTF-8?B?w5xiZXJzaWNodA==?=
MIME-Version: 1.0
Content-Type: text/plain; charset=UTF-8
Content-Transfer-Encoding: 8bit

Übersicht über die Änderungen – Größe: 5 € ☃
Zweite Zeile.
""".encode("utf-8"))

write("single-base64.eml", f"""From: scanner@example.com
Subject: scan
MIME-Version: 1.0
Content-Type: application/octet-stream; name=scan.dat
Content-Transfer-Encoding: base64

{b64(PDF[:1000])}
""")
