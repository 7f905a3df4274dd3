# Dovecot: IMAP, IMAPS, POP3, POP3S for one passwd-file user with an mbox
# inbox. Sourced by start.sh and reset-mail.sh; $1 of each function is the
# instance directory.

# Puts the seeded mailboxes in place (again), owned by the mail uid.
dovecot_seed() {
    local home=$1/dovecot/home/$MAIL_USER
    rm -rf "$home/mail"
    mkdir -p "$home/mail"
    cp "$HERE/seed/inbox.mbox" "$home/mail/inbox"
    : > "$home/mail/Drafts"
    chown -R "$MAIL_UID:$MAIL_UID" "$home"
    chmod 700 "$home/mail"
    chmod 600 "$home/mail/inbox" "$home/mail/Drafts"
}

# Size of the seeded inbox as POP3 STAT counts it: each message with CRLF
# line ends, without its "From " line and the blank line that ends it.
dovecot_seed_octets() {
    "$PY" - "$HERE/seed/inbox.mbox" <<'PYEOF'
import sys
msgs, cur = [], None
for line in open(sys.argv[1], "rb").read().split(b"\n")[:-1]:
    if line.startswith(b"From "):
        cur = []
        msgs.append(cur)
    elif cur is not None:
        cur.append(line)
total = 0
for m in msgs:
    if m and m[-1] == b"":
        m.pop()
    total += sum(len(l) + 2 for l in m)
print(len(msgs), total)
PYEOF
}

dovecot_build() {
    local d=$1/dovecot tls=$1/tls
    mkdir -p "$d/run" "$d/state" "$d/home/$MAIL_USER"
    chmod 755 "$d" "$d/home" "$d/home/$MAIL_USER"
    # A hashed password; the users file is readable by the auth process only.
    local hash
    hash=$(openssl passwd -6 "$MAIL_PASS")
    ( umask 077; printf '%s:{SHA512-CRYPT}%s:%s:%s::%s::\n' \
        "$MAIL_USER" "$hash" "$MAIL_UID" "$MAIL_UID" "$d/home/$MAIL_USER" > "$d/users" )
    chgrp dovecot "$d/users"
    chmod 640 "$d/users"
    local dh=""
    [ -r /usr/share/dovecot/dh.pem ] && dh="ssl_dh = </usr/share/dovecot/dh.pem"
    cat > "$d/dovecot.conf" <<EOF
instance_name = ondrel-test
base_dir = $d/run
state_dir = $d/state
log_path = $d/dovecot.log
protocols = imap pop3
listen = 127.0.0.1
shutdown_clients = yes

ssl = yes
ssl_cert = <$tls/cert.pem
ssl_key = <$tls/key.pem
$dh

disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
first_valid_uid = 1
mail_location = mbox:~/mail:INBOX=~/mail/inbox
mbox_write_locks = fcntl

passdb {
  driver = passwd-file
  args = $d/users
}
userdb {
  driver = passwd-file
  args = $d/users
}

namespace inbox {
  inbox = yes
  separator = /
  prefix =
}
# "~/mail/..." names the same mailboxes; hidden from plain LIST.
namespace tilde {
  separator = /
  prefix = ~/mail/
  alias_for =
  list = no
  hidden = yes
}

service imap-login {
  inet_listener imap {
    address = 127.0.0.1
    port = $IMAP_PORT
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = $IMAPS_PORT
    ssl = yes
  }
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $POP3_PORT
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = $POP3S_PORT
    ssl = yes
  }
}
EOF
    dovecot_seed "$1"
}

dovecot_start() {
    local d=$1/dovecot
    /usr/sbin/dovecot -F -c "$d/dovecot.conf" < /dev/null >> "$d/dovecot.log" 2>&1 &
    echo $! > "$1/pids/dovecot"
}

dovecot_wait() {
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/dovecot")" \
        "Dovecot IMAP:$IMAP_PORT:greet:* OK" "Dovecot IMAPS:$IMAPS_PORT:tls:* OK" \
        "Dovecot POP3:$POP3_PORT:greet:+OK" "Dovecot POP3S:$POP3S_PORT:tls:+OK" \
        || { tail -n 20 "$1/dovecot/dovecot.log" >&2; return 1; }
}
