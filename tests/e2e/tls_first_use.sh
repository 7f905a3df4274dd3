#!/bin/bash
# A new user whose mail server speaks TLS with a self-signed certificate: the
# login check shows the certificate with the offer to trust it (Close is the
# default), the offer taken by its access key, the check runs again and
# counts the messages; the fingerprint is kept in the profile (0600).
set -uo pipefail
SCENARIO=tls_first_use
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

sed -i "s/^port=$ONDREL_POP3_PORT\$/port=$ONDREL_POP3S_PORT\nsecurity=tls/" "$WORK/ondrel.ini"
grep -q "^security=tls" "$WORK/ondrel.ini" || fail "the configuration names no TLS port"

"$ONDREL_BIN" "-u$WORK/users.ini" &
APP=$!
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT

login=$(wait_window '^Login') || exit 1
focus "$login"
type_text "$ONDREL_MAIL_USER"
key Tab
type_text "$ONDREL_MAIL_PASSWORD"
key Return

wait_dialog "$ONDREL_MAIL_USER has not user directory. Do you want to create a new one?"
key Return

wait_dialog "is refused: it is self-signed."
grep -q "^offer.*SHA-256 fingerprint: " "$ONDREL_DIALOG_LOG" || fail "the refusal names no fingerprint"
shot trust-offer
key alt+t

wait_dialog "Messages in server: $ONDREL_MAIL_MESSAGES"
shot messages-in-server
key Return

store="$WORK/users/$ONDREL_MAIL_USER/trusted-certificates.ini"
[ -f "$store" ] || fail "no trust store in the profile"
[ "$(stat -c %a "$store")" = 600 ] || fail "the trust store is not 0600"
grep -qi "^$ONDREL_HOST:$ONDREL_POP3S_PORT=[0-9a-f]\{64\}\$" "$store" || fail "the store holds: $(cat "$store")"
[ "$(grep -c "^offer" "$ONDREL_DIALOG_LOG")" = 1 ] || fail "the offer came more than once"
echo "e2e $SCENARIO: passed"
