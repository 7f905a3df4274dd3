#!/bin/bash
# usage: start.sh DIR
# Builds private instances of the test servers under DIR, starts them on
# loopback high ports, waits until each greets, and writes DIR/servers.env
# (ports, users, passwords, paths) for the tests. Stop with stop.sh DIR.
# Servers left running by an earlier run whose owner has gone are stopped
# first; servers that another live process started make this fail.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/dovecot.sh"
. "$HERE/smtpd.sh"
. "$HERE/inn.sh"
. "$HERE/xinetd.sh"
. "$HERE/users.sh"

[ $# -eq 1 ] || die "usage: start.sh DIR"
[ "$(id -u)" = 0 ] || die "start.sh must run as root (the servers bind ports and drop privileges)"
for exe in /usr/sbin/dovecot /usr/sbin/xinetd /usr/sbin/poppassd /usr/sbin/in.fingerd /usr/bin/finger \
           "$INN_BIN/innd" "$INN_BIN/nnrpd" "$INN_BIN/ctlinnd" /usr/bin/openssl "$PY"; do
    [ -x "$exe" ] || die "$exe is missing: run tests/peers/install.sh first"
done
if [ "$SMTP_SERVER" = opensmtpd ]; then
    [ -x /usr/sbin/smtpd ] || die "/usr/sbin/smtpd is missing: run tests/peers/install.sh first"
elif [ "$SMTP_SERVER" = aiosmtpd ]; then
    "$PY" -c 'import aiosmtpd' 2> /dev/null || die "python3-aiosmtpd is missing: run tests/peers/install.sh first"
else
    die "ONDREL_SMTP_SERVER must be opensmtpd or aiosmtpd, not \"$SMTP_SERVER\""
fi

mkdir -p "$1"
DIR=$(cd "$1" && pwd -P)
chmod 755 "$DIR"
# The servers drop root and must reach their files: every parent must be searchable.
p=$(dirname "$DIR")
while [ "$p" != / ]; do
    [ "$(( 0$(stat -c %a "$p") & 1 ))" = 1 ] || die "$p is not searchable by other users (mode $(stat -c %a "$p")): the servers could not reach $DIR"
    p=$(dirname "$p")
done

# One start at a time. flock holds the lock and runs this script again
# without the lock's descriptor, which the servers must not inherit.
if [ -z "${ONDREL_SERVERS_LOCKED:-}" ]; then
    rc=0
    ONDREL_SERVERS_LOCKED=1 ONDREL_SERVERS_OWNER=${ONDREL_SERVERS_OWNER:-$PPID} \
        flock -o -E 75 -w 60 "$LOCK_FILE" bash "$HERE/start.sh" "$DIR" || rc=$?
    [ $rc -ne 75 ] || die "another start.sh has held $LOCK_FILE for over 60 s"
    exit $rc
fi

# --- an instance that is still registered
if [ -f "$STATE_FILE" ]; then
    old_dir="" old_owner="" old_start=""
    while IFS='=' read -r k v; do
        case $k in dir) old_dir=$v ;; owner) old_owner=$v ;; owner_start) old_start=$v ;; esac
    done < "$STATE_FILE"
    if [ -n "$old_dir" ] && [ -n "$(pids_of_instance "$old_dir")" ]; then
        if [ "$old_owner" != "$ONDREL_SERVERS_OWNER" ] && proc_alive "$old_owner" "$old_start"; then
            die "test servers already run for $old_dir, owned by pid $old_owner" \
                "($(tr '\0' ' ' < "/proc/$old_owner/cmdline" | cut -c1-120)); stop them with: tests/peers/stop.sh $old_dir"
        fi
        say "stopping the servers of an earlier run in $old_dir"
        bash "$HERE/stop.sh" "$old_dir"
    fi
    rm -f "$STATE_FILE"
fi
# Our own directory may hold servers of a crashed run that was never registered.
if [ -n "$(pids_of_instance "$DIR")" ]; then
    say "stopping servers left behind in $DIR"
    bash "$HERE/stop.sh" "$DIR"
fi

"$PY" "$HERE/portsfree.py" "Dovecot IMAP:$IMAP_PORT" "Dovecot IMAPS:$IMAPS_PORT" "Dovecot POP3:$POP3_PORT" \
    "Dovecot POP3S:$POP3S_PORT" "SMTP:$SMTP_PORT" "INN innd:$NNTP_PORT" "INN nnrpd:$NNTP_RO_PORT" \
    "poppassd:$POPPASS_PORT" "finger:$FINGER_PORT" "echo:$ECHO_PORT" "echo:$ECHO_PORT/udp" \
    "time:$TIME_PORT" "time:$TIME_PORT/udp" "daytime:$DAYTIME_PORT" \
    || die "free these ports first (a server from another run, or another program)"
smtp_check_free

# --- build
rm -rf "$DIR"/{dovecot,smtp,inn,xinetd,tls,home,pids} "$DIR/servers.env"
mkdir -p "$DIR/pids" "$DIR/tls" "$DIR/smtp/home/$MAIL_USER" "$DIR/home"
( umask 077
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
      -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 \
      -keyout "$DIR/tls/key.pem" -out "$DIR/tls/cert.pem" > "$DIR/tls/openssl.log" 2>&1 ) \
    || { cat "$DIR/tls/openssl.log" >&2; die "cannot make the TLS certificate"; }
chmod 644 "$DIR/tls/cert.pem"
dovecot_build "$DIR"
smtp_build "$DIR"
inn_build "$DIR"
xinetd_build "$DIR"
users_setup "$DIR"

owner=$ONDREL_SERVERS_OWNER
printf 'dir=%s\nowner=%s\nowner_start=%s\n' "$DIR" "$owner" "$(proc_start "$owner" || true)" > "$STATE_FILE"

# --- start; on any failure stop what was started
trap 'rc=$?; if [ $rc -ne 0 ]; then say "start failed, stopping what was started"; bash "$HERE/stop.sh" "$DIR"; fi; exit $rc' EXIT
dovecot_start "$DIR"
smtp_start "$DIR"
inn_start "$DIR"
xinetd_start "$DIR"

dovecot_wait "$DIR" || die "Dovecot did not come up (log: $DIR/dovecot/dovecot.log)"
smtp_wait "$DIR" || die "the SMTP server ($SMTP_SERVER) did not come up (log: $DIR/smtp/smtpd.log)"
inn_wait "$DIR" || die "INN did not come up (innd and nnrpd log only to syslog; output: $DIR/inn/log)"
xinetd_wait "$DIR" || die "xinetd did not come up (log: $DIR/xinetd/xinetd.log)"

read -r seed_count seed_octets <<< "$(dovecot_seed_octets)"
( umask 077
  cat > "$DIR/servers.env" <<EOF
# Written by tests/peers/start.sh; KEY=VALUE, values with blanks in single quotes.
ONDREL_SERVERS_DIR=$DIR
ONDREL_HOST=127.0.0.1
ONDREL_TLS_CERT=$DIR/tls/cert.pem
ONDREL_IMAP_PORT=$IMAP_PORT
ONDREL_IMAPS_PORT=$IMAPS_PORT
ONDREL_POP3_PORT=$POP3_PORT
ONDREL_POP3S_PORT=$POP3S_PORT
ONDREL_MAIL_USER=$MAIL_USER
ONDREL_MAIL_PASSWORD=$MAIL_PASS
ONDREL_MAIL_MESSAGES=$seed_count
ONDREL_MAIL_OCTETS=$seed_octets
ONDREL_MAIL_INBOX=$DIR/dovecot/home/$MAIL_USER/mail/inbox
ONDREL_SMTP_SERVER=$SMTP_SERVER
ONDREL_SMTP_PORT=$SMTP_PORT
ONDREL_SMTP_RCPT=$MAIL_USER@localhost
ONDREL_SMTP_REFUSED_RCPT=refuse@localhost
ONDREL_SMTP_MAILDIR=$(smtp_maildir "$DIR")
ONDREL_NNTP_PORT=$NNTP_PORT
ONDREL_NNTP_READONLY_PORT=$NNTP_RO_PORT
ONDREL_NNTP_GROUPS=misc,test.alpha,test.beta.gamma,test.noposting
ONDREL_NNTP_NOPOSTING_GROUP=test.noposting
ONDREL_NNTP_FROM=tester@example.com
ONDREL_POPPASS_PORT=$POPPASS_PORT
ONDREL_POPPASS_USER=$PPD_USER
ONDREL_POPPASS_PASSWORD=$PPD_PASS
ONDREL_FINGER_PORT=$FINGER_PORT
ONDREL_FINGER_USER=$FINGER_USER
ONDREL_FINGER_NAME='${FINGER_GECOS%%,*}'
ONDREL_ECHO_PORT=$ECHO_PORT
ONDREL_TIME_PORT=$TIME_PORT
ONDREL_DAYTIME_PORT=$DAYTIME_PORT
EOF
)
say "all servers up; settings in $DIR/servers.env"
