#!/usr/bin/python3
"""SMTP with TLS for the tests, beside the plain SMTP server: aiosmtpd with
STARTTLS on one port and TLS from the first byte on another, both with the
servers' certificate, storing into a Maildir and refusing "refuse@" like the
plain one (smtprefuse.Handler). Runs until terminated.

usage: smtptls.py CERT KEY MAILDIR STARTTLS-PORT SMTPS-PORT
"""

import os
import signal
import ssl
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from aiosmtpd.controller import Controller  # noqa: E402
from smtprefuse import Handler  # noqa: E402


def main():
    cert, key, maildir, starttls_port, smtps_port = sys.argv[1:6]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    servers = [
        Controller(Handler(maildir), hostname="127.0.0.1", port=int(starttls_port),
                   tls_context=context, require_starttls=False),
        Controller(Handler(maildir), hostname="127.0.0.1", port=int(smtps_port), ssl_context=context),
    ]
    for s in servers:
        s.start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    done.wait()
    for s in servers:
        s.stop()


if __name__ == "__main__":
    main()
