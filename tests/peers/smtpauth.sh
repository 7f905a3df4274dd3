# The submission server that requires AUTH (python3-aiosmtpd, smtpauth.py):
# user $MAIL_USER / $MAIL_PASS, AUTH PLAIN and LOGIN without TLS on loopback,
# mail into $1/smtpauth/Maildir. Sourced by start.sh; $1 is the instance
# directory. smtpauth_up builds, starts and waits; smtpauth_env prints the
# servers.env lines. stop.sh stops it by its pid file (pids/smtpauth).

SMTP_AUTH_PORT=10588

smtpauth_maildir() { echo "$1/smtpauth/Maildir"; }

smtpauth_up() {
    local s=$1/smtpauth md
    md=$(smtpauth_maildir "$1")
    "$PY" -c 'import aiosmtpd' 2> /dev/null || die "python3-aiosmtpd is missing: run tests/peers/install.sh first"
    "$PY" "$HERE/portsfree.py" "SMTP AUTH:$SMTP_AUTH_PORT" || die "free port $SMTP_AUTH_PORT first"
    rm -rf "$s"
    mkdir -p "$md/new" "$md/cur" "$md/tmp"
    # The Maildir argument names this instance, so stop.sh can find it.
    SMTPAUTH_PASSWORD=$MAIL_PASS "$PY" "$HERE/smtpauth.py" "$SMTP_AUTH_PORT" "$MAIL_USER" "$md" \
        < /dev/null > "$s/smtpauth.log" 2>&1 &
    echo $! > "$1/pids/smtpauth"
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/smtpauth")" "SMTP AUTH:$SMTP_AUTH_PORT:greet:220" \
        || { tail -n 20 "$s/smtpauth.log" >&2; die "the SMTP AUTH server did not come up (log: $s/smtpauth.log)"; }
}

smtpauth_env() {
    printf 'ONDREL_SMTP_AUTH_PORT=%s\nONDREL_SMTP_AUTH_MAILDIR=%s\n' "$SMTP_AUTH_PORT" "$(smtpauth_maildir "$1")"
}
