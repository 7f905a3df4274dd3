#!/bin/bash
# usage: smtp-tls.sh DIR [STARTTLS-PORT SMTPS-PORT]
# Starts the TLS SMTP ports beside the instance under DIR (smtptls.py: STARTTLS
# and TLS from the first byte, the instance's certificate, its SMTP Maildir),
# records the pid as DIR/pids/smtptls and adds the ports to DIR/servers.env.
# Additive and idempotent: ports already named there are kept. The plain SMTP
# server stays as it is (OpenSMTPD's TLS handshakes fail with Debian 12's
# OpenSSL 3, "EVP lib").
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
