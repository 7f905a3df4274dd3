"""A submission server that requires AUTH (PLAIN or LOGIN) before MAIL, on
loopback without TLS, and stores what it accepts in a Maildir.

usage: smtpauth.py PORT USER MAILDIR   (the password in SMTPAUTH_PASSWORD)

A wrong user or password gets aiosmtpd's 535; MAIL before AUTH gets 530.
SIGTERM or SIGINT stops it."""

import asyncio
import hmac
import os
import signal
import sys

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    port, user, maildir = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3]
    password = os.environ.get("SMTPAUTH_PASSWORD", "").encode()
    if not password:
        sys.exit("smtpauth.py: SMTPAUTH_PASSWORD is not set")
    for sub in ("new", "cur", "tmp"):
        os.makedirs(os.path.join(maildir, sub), exist_ok=True)
    handler = Mailbox(maildir)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and hmac.compare_digest(auth_data.login, user)
              and hmac.compare_digest(auth_data.password, password))
        return AuthResult(success=ok, handled=False)

    def factory():
        return SMTP(handler, hostname="smtpauth.test", auth_required=True, auth_require_tls=False,
                    authenticator=authenticator)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=port))
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, loop.stop)
    print("smtpauth listening on 127.0.0.1:%d" % port, flush=True)
    loop.run_forever()
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
