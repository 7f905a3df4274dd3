#!/bin/bash
# usage: start.sh DIR
# Builds private instances of the test servers under DIR, starts them on
# loopback high ports, waits until each greets, and writes DIR/servers.env
# (ports, users, passwords, paths) for the tests. Stop with stop.sh DIR.
# Servers left running by an earlier run whose owner has gone are stopped
# first; servers that another live process started make this fail.
#
# With ONDREL_SERVERS_PARTIAL=1 (the demo start of scripts/run.sh) a server
# that is not installed, whose ports are taken, or that does not come up is
# left out with a message and the others start; servers.env then names the
# missing ones in ONDREL_SERVERS_MISSING. Otherwise (the tests) any of these
# stops the whole start.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/dovecot.sh"
. "$HERE/smtpd.sh"
. "$HERE/smtpauth.sh"
. "$HERE/inn.sh"
. "$HERE/xinetd.sh"
. "$HERE/users.sh"

[ $# -eq 1 ] || die "usage: start.sh DIR"
[ "$(id -u)" = 0 ] || die "start.sh must run as root (the servers bind ports and drop privileges)"
PARTIAL=${ONDREL_SERVERS_PARTIAL:-0}

# The servers by the names their functions and pid files use.
SERVERS=(dovecot smtp inn xinetd)
declare -A TITLE=([dovecot]="Dovecot (POP3, IMAP)" [smtp]="SMTP ($SMTP_SERVER)" [inn]="INN (news)"
                  [xinetd]="xinetd (password change, finger, echo, time)")
declare -A LEFT_OUT=()
wanted() { [ -z "${LEFT_OUT[$1]+x}" ]; }
# Server $1 cannot run for the reason $2: the start fails, or in partial mode goes on without it.
leave_out() {
    [ "$PARTIAL" = 1 ] || die "$2"
    say "$2: going on without ${TITLE[$1]}"
    LEFT_OUT[$1]=$2
}
# Runs "$@" (which may die) for server $1 in a subshell of its own; a failure leaves the server out for reason $2.
for_server() {
    local server=$1 reason=$2 rc
    shift 2
    wanted "$server" || return 0
    set +e
    ( set -e; "$@" )
    rc=$?
    set -e
    [ $rc -eq 0 ] || leave_out "$server" "$reason"
}
need() { # server, the programs it needs
    local server=$1 exe
    shift
    for exe in "$@"; do
        [ -x "$exe" ] || { leave_out "$server" "$exe is missing: run tests/peers/install.sh first"; return 0; }
    done
}

for exe in /usr/bin/openssl "$PY"; do
    [ -x "$exe" ] || die "$exe is missing: run tests/peers/install.sh first"
done
need dovecot /usr/sbin/dovecot
need inn "$INN_BIN/innd" "$INN_BIN/nnrpd" "$INN_BIN/ctlinnd"
need xinetd /usr/sbin/xinetd /usr/sbin/poppassd /usr/sbin/in.fingerd /usr/bin/finger
if [ "$SMTP_SERVER" = opensmtpd ]; then
    need smtp /usr/sbin/smtpd
elif [ "$SMTP_SERVER" = aiosmtpd ]; then
    "$PY" -c 'import aiosmtpd' 2> /dev/null || leave_out smtp "python3-aiosmtpd is missing: run tests/peers/install.sh first"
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

declare -A PORTS=([dovecot]="Dovecot IMAP:$IMAP_PORT|Dovecot IMAPS:$IMAPS_PORT|Dovecot POP3:$POP3_PORT|Dovecot POP3S:$POP3S_PORT"
                  [smtp]="SMTP:$SMTP_PORT" [inn]="INN innd:$NNTP_PORT|INN nnrpd:$NNTP_RO_PORT"
                  [xinetd]="poppassd:$POPPASS_PORT|finger:$FINGER_PORT|echo:$ECHO_PORT|echo:$ECHO_PORT/udp|time:$TIME_PORT|time:$TIME_PORT/udp|daytime:$DAYTIME_PORT")
if [ "$PARTIAL" = 1 ]; then
    for server in "${SERVERS[@]}"; do
        wanted "$server" || continue
        IFS='|' read -r -a ports <<< "${PORTS[$server]}"
        "$PY" "$HERE/portsfree.py" "${ports[@]}" || leave_out "$server" "its ports are in use"
    done
    for_server smtp "another OpenSMTPD is running" smtp_check_free
else
    IFS='|' read -r -a ports <<< "${PORTS[dovecot]}|${PORTS[smtp]}|${PORTS[inn]}|${PORTS[xinetd]}"
    "$PY" "$HERE/portsfree.py" "${ports[@]}" || die "free these ports first (a server from another run, or another program)"
    smtp_check_free
fi

# --- build
rm -rf "$DIR"/{dovecot,smtp,inn,xinetd,tls,home,pids} "$DIR/servers.env"
mkdir -p "$DIR/pids" "$DIR/tls" "$DIR/smtp/home/$MAIL_USER" "$DIR/home"
( umask 077
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
      -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 \
      -keyout "$DIR/tls/key.pem" -out "$DIR/tls/cert.pem" > "$DIR/tls/openssl.log" 2>&1 ) \
    || { cat "$DIR/tls/openssl.log" >&2; die "cannot make the TLS certificate"; }
chmod 644 "$DIR/tls/cert.pem"
for_server dovecot "Dovecot could not be set up" dovecot_build "$DIR"
for_server smtp "the SMTP server could not be set up" smtp_build "$DIR"
for_server inn "INN could not be set up" inn_build "$DIR"
for_server xinetd "xinetd could not be set up" xinetd_build "$DIR"
for_server xinetd "the users for poppassd and finger could not be made" users_setup "$DIR"

owner=$ONDREL_SERVERS_OWNER
printf 'dir=%s\nowner=%s\nowner_start=%s\n' "$DIR" "$owner" "$(proc_start "$owner" || true)" > "$STATE_FILE"

# --- start; on any failure stop what was started
trap 'rc=$?; if [ $rc -ne 0 ]; then say "start failed, stopping what was started"; bash "$HERE/stop.sh" "$DIR"; fi; exit $rc' EXIT
for server in "${SERVERS[@]}"; do
    if wanted "$server"; then "${server}_start" "$DIR"; fi
done

# Stops server $1 after it failed to come up (stop.sh finds whatever is left).
stop_server() {
    local names=("$1") name pid
    if [ "$1" = inn ]; then
        inn_shutdown "$DIR"
        names=(innd nnrpd)
    fi
    for name in "${names[@]}"; do
        pid=$(cat "$DIR/pids/$name" 2> /dev/null) || continue
        kill -TERM "$pid" 2> /dev/null || true
    done
}
came_up() { # server, the reason when it did not
    wanted "$1" || return 0
    "${1}_wait" "$DIR" && return 0
    [ "$PARTIAL" != 1 ] || stop_server "$1"
    leave_out "$1" "$2"
}
came_up dovecot "Dovecot did not come up (log: $DIR/dovecot/dovecot.log)"
came_up smtp "the SMTP server ($SMTP_SERVER) did not come up (log: $DIR/smtp/smtpd.log)"
came_up inn "INN did not come up (innd and nnrpd log only to syslog; output: $DIR/inn/log)"
came_up xinetd "xinetd did not come up (log: $DIR/xinetd/xinetd.log)"
smtpauth_ok=1; ( set -e; smtpauth_up "$DIR" ) || { [ "$PARTIAL" = 1 ] || exit 1; say "going on without the SMTP AUTH server"; smtpauth_ok=0; }
if wanted inn; then bash "$HERE/news-seed.sh" "$DIR" || leave_out inn "the news articles could not be seeded"; fi
missing=""
for server in "${SERVERS[@]}"; do
    wanted "$server" || missing="${missing:+$missing, }${TITLE[$server]}"
done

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
ONDREL_SERVERS_MISSING='$missing'
EOF
)
if [ "$smtpauth_ok" = 1 ]; then smtpauth_env "$DIR" >> "$DIR/servers.env"; fi
if wanted dovecot; then bash "$HERE/imap-seed.sh" "$DIR" > /dev/null || say "the IMAP seed folders were not made"; fi
if wanted dovecot; then bash "$HERE/imap-folders.sh" "$DIR" > /dev/null || say "the remote folder seed was not made"; fi
if wanted smtp; then bash "$HERE/smtp-tls.sh" "$DIR" || say "the TLS SMTP ports were not started"; fi
if wanted inn; then bash "$HERE/inn-tls.sh" "$DIR" || say "the TLS news ports were not started"; fi
if [ -z "$missing" ]; then
    say "all servers up; settings in $DIR/servers.env"
else
    say "servers up except $missing; settings in $DIR/servers.env"
fi
