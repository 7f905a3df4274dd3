#!/bin/bash
# IMAP: with "mailclient" 1 the Mail menu's "Read messages" opens the IMAP index window on the seeded INBOX;
# the last message is flagged (F) and copied to Drafts (Messages > Copy to), the one above it marked deleted
# (D), the window closed (Esc) and the expunge question answered Yes. A second IMAP session (Python's
# imaplib) sees the flag, the copy in Drafts, one message less in INBOX and nothing else deleted.
# e2e-limit: 150
set -uo pipefail
SCENARIO=imap
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

# "count flagged-senders deleted-count drafts-senders" as a second session sees INBOX and Drafts.
server_state() {
    python3 - "$ONDREL_HOST" "$ONDREL_IMAP_PORT" "$ONDREL_MAIL_USER" "$ONDREL_MAIL_PASSWORD" << 'PY'
import imaplib, re, sys
m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))
m.login(sys.argv[3], sys.argv[4])
def senders(criteria):
    out = []
    for n in m.search(None, criteria)[1][0].split():
        h = m.fetch(n, "(BODY.PEEK[HEADER.FIELDS (FROM)])")[1][0][1].decode()
        out += re.findall(r"<([^>]+)>", h)
    return ",".join(out) or "-"
count = int(m.select("INBOX", readonly=True)[1][0])
flagged = senders("FLAGGED")
deleted = len(m.search(None, "DELETED")[1][0].split())
m.select("Drafts", readonly=True)
print(count, flagged, deleted, senders("ALL"))
m.logout()
PY
}
read -r before _ _ drafts <<< "$(server_state)" || fail "cannot read INBOX on the server"
[ "$before" -ge 3 ] && [ "$drafts" = - ] || fail "the seeded mail: $before in INBOX, Drafts: $drafts"

global_ini general mailclient 1
global_ini mailserver port "$ONDREL_IMAP_PORT"
start_and_log_in "Messages in server (INBOX): $before"
index=$(open_mail_index IMAP) || exit 1

# F flags the selected (last) row once the index has come in; until then the key does nothing.
flagged=-
for ((i = 0; i < E2E_LIMIT; i++)); do
    focus "$index"
    key F
    sleep 0.5
    read -r _ flagged _ _ <<< "$(server_state)"
    [ "$flagged" != - ] && break
done
[ "$flagged" = sender3@example.com ] || fail "flagged on the server: $flagged"
shot flagged

# Messages > Copy to > the second folder of the box (INBOX, Drafts).
for ((try = 0; try < 5; try++)); do
    focus "$index"
    key alt+m; sleep 0.4; key c; sleep 0.4; key Down; sleep 0.2; key Return
    for ((i = 0; i < 10; i++)); do
        sleep 0.5
        read -r _ _ _ drafts <<< "$(server_state)"
        [ "$drafts" != - ] && break 2
    done
done
[ "$drafts" = sender3@example.com ] || fail "Drafts holds: $drafts"
shot copied

focus "$index"
key Up
key D
deleted=0
for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    sleep 0.5
    read -r _ _ deleted _ <<< "$(server_state)"
    [ "$deleted" = 1 ] && break
done
[ "$deleted" = 1 ] || fail "no message was marked deleted on the server"
shot marked
focus "$index"
key Escape        # closes the index: expunge after the question, then LOGOUT
wait_dialog "Ok to expunge the deleted messages?"
click_button Yes
wait_window_gone 'IMAP index'

read -r after flagged deleted drafts <<< "$(server_state)"
[ "$after" = $((before - 1)) ] || fail "INBOX holds $after messages, expected $((before - 1))"
[ "$deleted" = 0 ] || fail "$deleted messages still marked deleted"
[ "$flagged" = sender3@example.com ] || fail "flagged: $flagged, expected the last message's sender only"
[ "$drafts" = sender3@example.com ] || fail "Drafts holds: $drafts"
echo "e2e $SCENARIO: passed"
