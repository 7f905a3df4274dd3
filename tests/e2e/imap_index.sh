#!/bin/bash
# IMAP: with "mailclient" 1 the Mail menu's "Read messages" opens the IMAP index window on the seeded INBOX;
# the last message is flagged (F), the one above it marked deleted (D), the window closed (Esc) and the
# expunge question answered Yes: a second IMAP session (Python's imaplib) sees the flag, and the message
# gone, and no other message touched.
set -uo pipefail
SCENARIO=imap_index
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

# "count flagged-senders deleted-count" as a second session sees INBOX.
server_state() {
    python3 - "$ONDREL_HOST" "$ONDREL_IMAP_PORT" "$ONDREL_MAIL_USER" "$ONDREL_MAIL_PASSWORD" << 'PY'
import imaplib, re, sys
m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))
m.login(sys.argv[3], sys.argv[4])
typ, data = m.select("INBOX", readonly=True)
count = int(data[0])
senders = []
for n in m.search(None, "FLAGGED")[1][0].split():
    h = m.fetch(n, "(BODY.PEEK[HEADER.FIELDS (FROM)])")[1][0][1].decode()
    senders += re.findall(r"<([^>]+)>", h)
deleted = len(m.search(None, "DELETED")[1][0].split())
print(count, ",".join(senders) or "-", deleted)
m.logout()
PY
}
read -r before _ _ <<< "$(server_state)" || fail "cannot read INBOX on the server"
[ "$before" -ge 3 ] || fail "the seeded INBOX holds $before messages"

# The IMAP server in the global file.
sed -i -e 's/^mailclient=0/mailclient=1/' -e "s/^port=$ONDREL_POP3_PORT\$/port=$ONDREL_IMAP_PORT/" "$WORK/ondrel.ini"

"$ONDREL_BIN" "-u$WORK/users.ini" &
APP=$!
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT

login=$(wait_window '^Login') || exit 1
focus "$login"
type_text "$ONDREL_MAIL_USER"
key Tab
type_text "$ONDREL_MAIL_PASSWORD"
key Return
wait_dialog "has not user directory"
key Return
wait_dialog "Messages in server (INBOX): $before"
key Return

main=$(wait_window '^Ondrel 4\.0') || exit 1
index=
try=0
while [ -z "$index" ] && [ $try -lt 5 ]; do
    try=$((try + 1))
    focus "$main"
    key ctrl+f; sleep 0.5; key Down; sleep 0.2; key Return
    index=$(E2E_LIMIT=6 wait_window 'IMAP index' 2> /dev/null) || index=
    [ -n "$index" ] || key Escape
done
[ -n "$index" ] || fail "the IMAP index window did not open from the Mail menu"
shot index

# F flags the selected (last) row once the index has come in; until then the key does nothing.
state=
for ((i = 0; i < E2E_LIMIT; i++)); do
    focus "$index"
    key F
    sleep 0.5
    read -r _ flagged _ <<< "$(server_state)"
    [ "$flagged" != - ] && break
done
[ "$flagged" != - ] || fail "no message was flagged on the server"
shot flagged
focus "$index"
key Up
key D
for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    read -r _ _ deleted <<< "$(server_state)"
    [ "$deleted" = 1 ] && break
    sleep 0.5
done
[ "$deleted" = 1 ] || fail "no message was marked deleted on the server"
shot marked
focus "$index"
key Escape        # closes the index: expunge after the question, then LOGOUT
wait_dialog "Ok to expunge the deleted messages?"
shot question
key Return        # Yes, the default button

for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    state=$(server_state 2> /dev/null) && read -r after flagged deleted <<< "$state" && [ "$after" = $((before - 1)) ] && break
    sleep 0.5
done
[ "$after" = $((before - 1)) ] || fail "the server holds $after messages, expected $((before - 1)) (shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG"))"
[ "$deleted" = 0 ] || fail "$deleted messages still marked deleted"
[ "$flagged" = sender3@example.com ] || fail "flagged: $flagged, expected the last message's sender only"
for ((i = 0; i < E2E_LIMIT * 10; i++)); do
    xdotool search --onlyvisible --name 'IMAP index' > /dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name 'IMAP index' > /dev/null 2>&1 && fail "the index window did not close after LOGOUT"
shot closed
echo "e2e $SCENARIO: passed"
