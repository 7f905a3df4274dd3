#!/bin/bash
# usage: smtp-tls.sh DIR [STARTTLS-PORT SMTPS-PORT]
# Starts the TLS SMTP ports beside the instance under DIR (smtptls.py: STARTTLS
# and TLS from the first byte, the instance's certificate, its SMTP Maildir),
# records the pid as DIR/pids/smtptls and adds the ports to DIR/servers.env.
# Additive and idempotent: ports already named there are kept. The plain SMTP
# server stays as it is.
#
# Why not OpenSMTPD's own TLS listeners: Debian 12's OpenSMTPD 6.8.0p2 cannot
# finish a TLS handshake with its OpenSSL 3. Checked in a private mount and
# network namespace with this instance's certificate and key (mode 0600; 0644
# is refused at start, "insecure permissions: must be at most rwxr-----"):
#   pki smtp.test cert ".../cert.pem"   pki smtp.test key ".../key.pem"
#   listen on 127.0.0.1 port 11587 tls pki smtp.test hostname smtp.test
#   listen on 127.0.0.1 port 11465 smtps pki smtp.test hostname smtp.test
# "smtpd -n" accepts it and EHLO offers STARTTLS, but every handshake ends
# with an alert 80 (internal error) for the client; smtpd -d -v logs, for the
# EC P-256 key:
#   debug: pony: ecdsae_sign
#   debug: SSL library error: io_dispatch_accept_tls:SSL_accept: error:0800007D:elliptic curve routines::missing private key
#   debug: SSL library error: io_dispatch_accept_tls:SSL_accept: error:0A080006:SSL routines::EVP lib
#   smtp disconnected reason="io-error: error:0A080006:SSL routines::EVP lib"
# and for an RSA 2048 key:
#   debug: pony: rsae_priv_enc
#   debug: SSL library error: io_dispatch_accept_tls:SSL_accept: error:020000B3:rsa routines::missing private key
#   debug: SSL library error: io_dispatch_accept_tls:SSL_accept: error:1C880004:Provider routines::RSA lib
#   debug: SSL library error: io_dispatch_accept_tls:SSL_accept: error:0A080006:SSL routines::EVP lib
# The same with STARTTLS and implicit TLS, with openssl s_client and with
# ondrel-tool smtp send --starttls/--tls, and with TLS 1.2 only (s_client
# -tls1_2 with smtpd.conf's smtp ciphers "ECDHE-RSA-AES256-GCM-SHA384", or an
# OpenSSL configuration in OPENSSL_CONF with MaxProtocol = TLSv1.2 and
# CipherString ECDHE-RSA-AES256-GCM-SHA384 or AES256-GCM-SHA384: "internal
# error" in place of "EVP lib"). The network process signs through a stand-in key whose link
# to the key-holding process OpenSSL 3 drops when it copies the key into its
# provider, so no setting helps; OpenSMTPD mended it in 7.x (its issue 1171,
# Debian 12 is its issue 1239).
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/smtpd.sh"
DIR=${1:?usage: smtp-tls.sh DIR [STARTTLS-PORT SMTPS-PORT]}
starttls=${2:-10587}
smtps=${3:-10465}
env=$DIR/servers.env
grep -q '^ONDREL_SMTP_STARTTLS_PORT=' "$env" 2> /dev/null && exit 0
"$PY" -c 'import aiosmtpd' 2> /dev/null || { say "python3-aiosmtpd is missing: no TLS SMTP ports"; exit 1; }
maildir=$(smtp_maildir "$DIR")
mkdir -p "$maildir"/{new,cur,tmp} "$DIR/pids"
"$PY" "$HERE/smtptls.py" "$DIR/tls/cert.pem" "$DIR/tls/key.pem" "$maildir" "$starttls" "$smtps" \
    < /dev/null > "$DIR/smtptls.log" 2>&1 &
echo $! > "$DIR/pids/smtptls"
"$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$!" "SMTP STARTTLS:$starttls:greet:220" "SMTPS:$smtps:tls:220" \
    || { tail -n 20 "$DIR/smtptls.log" >&2; exit 1; }
chown -R "$MAIL_UID:$MAIL_UID" "$maildir" 2> /dev/null || true
printf 'ONDREL_SMTP_STARTTLS_PORT=%s\nONDREL_SMTPS_PORT=%s\nONDREL_SMTP_TLS_MAILDIR=%s\n' "$starttls" "$smtps" "$maildir" >> "$env"
