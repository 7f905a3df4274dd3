# The SMTP server: OpenSMTPD by default, or with ONDREL_SMTP_SERVER=aiosmtpd
# a private python3-aiosmtpd. Either stores mail for tester@localhost in the
# Maildir $1/smtp/home/tester/Maildir and refuses refuse@localhost with 550.
# Sourced by start.sh; $1 of each function is the instance directory.

SMTP_SERVER=${ONDREL_SMTP_SERVER:-opensmtpd}

# OpenSMTPD has one queue and one control socket per machine, compiled in;
# a second instance cannot run beside a live one.
SMTPD_SOCKET=/run/smtpd.sock

smtp_maildir() { echo "$1/smtp/home/$MAIL_USER/Maildir"; }

# Fails with a clear message when another OpenSMTPD holds the control socket.
smtp_check_free() {
    [ "$SMTP_SERVER" = opensmtpd ] || return 0
    [ -S "$SMTPD_SOCKET" ] || return 0
    if "$PY" -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.settimeout(2); s.connect(sys.argv[1])' \
            "$SMTPD_SOCKET" 2>/dev/null; then
        local p cmd who=""
        for p in $(pids_named smtpd); do
            cmd=$(tr '\0' ' ' 2> /dev/null < "/proc/$p/cmdline")
            case $cmd in "smtpd: "*) ;; *) who="$who pid $p (${cmd% })" ;; esac
        done
        die "another OpenSMTPD is running and holds $SMTPD_SOCKET:${who:- unknown pid}." \
            "Only one can run per machine: stop it, or set ONDREL_SMTP_SERVER=aiosmtpd."
    fi
    # Nobody answers on it: a crashed instance left it behind.
    rm -f "$SMTPD_SOCKET"
}

smtp_build() {
    local s=$1/smtp md
    md=$(smtp_maildir "$1")
    mkdir -p "$md/new" "$md/cur" "$md/tmp"
    chmod 755 "$s" "$s/home" "$s/home/$MAIL_USER"
    chown -R "$MAIL_UID:$MAIL_UID" "$s/home/$MAIL_USER"
    if [ "$SMTP_SERVER" = opensmtpd ]; then
        printf '%s %s:%s:%s\n' "$MAIL_USER" "$MAIL_UID" "$MAIL_UID" "$s/home/$MAIL_USER" > "$s/userinfo"
        cat > "$s/smtpd.conf" <<CONF
table userinfo file:$s/userinfo
listen on 127.0.0.1 port $SMTP_PORT hostname smtp.test
action "deliver" maildir "$md" userbase <userinfo>
match from local for rcpt-to "refuse@localhost" reject
match from local for local action "deliver"
CONF
        /usr/sbin/smtpd -n -f "$s/smtpd.conf" > "$s/check.log" 2>&1 \
            || { cat "$s/check.log" >&2; die "OpenSMTPD rejects $s/smtpd.conf"; }
    fi
}

smtp_start() {
    local s=$1/smtp
    if [ "$SMTP_SERVER" = opensmtpd ]; then
        # The resolver inside smtpd asks the name servers of /etc/resolv.conf
        # directly, even for localhost. It runs in a mount namespace of its own
        # that sees a resolv.conf naming only loopback and "lookup file"
        # (/etc/hosts), so no query leaves the machine.
        printf 'nameserver 127.0.0.1\nlookup file\n' > "$s/resolv.conf"
        unshare -m sh -c 'mount --bind "$1" /etc/resolv.conf && exec /usr/sbin/smtpd -d -f "$2"' \
            smtpd "$s/resolv.conf" "$s/smtpd.conf" < /dev/null > "$s/smtpd.log" 2>&1 &
    else
        # The Maildir argument names this instance, so stop.sh can find it.
        PYTHONPATH=$HERE "$PY" -m aiosmtpd -n -l "127.0.0.1:$SMTP_PORT" \
            -c smtprefuse.Handler "$(smtp_maildir "$1")" < /dev/null > "$s/smtpd.log" 2>&1 &
    fi
    echo $! > "$1/pids/smtp"
}

smtp_wait() {
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/smtp")" "SMTP ($SMTP_SERVER):$SMTP_PORT:greet:220" \
        || { tail -n 20 "$1/smtp/smtpd.log" >&2; return 1; }
}
