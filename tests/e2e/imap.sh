#!/bin/bash
# IMAP: with "mailclient" 1 the Mail menu's "Read messages" opens the IMAP index window on the seeded INBOX;
# the last message is flagged (F) and copied (Messages > Copy to > INBOX, the one folder whose place in the
# menu does not depend on what else the shared account holds), the one above it marked deleted (D), the
# window closed (Esc) and the expunge question answered Yes. A second IMAP session (Python's imaplib) sees
# the flag on the message and its copy, the deleted message gone and nothing else deleted.
# e2e-limit: 150
set -uo pipefail
SCENARIO=imap
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

# "count flagged-senders deleted-count senders" as a second session sees INBOX.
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
print(count, senders("FLAGGED"), len(m.search(None, "DELETED")[1][0].split()), senders("ALL"))
m.logout()
PY
}
read -r before _ _ all <<< "$(server_state)" || fail "cannot read INBOX on the server"
[ "$before" -ge 3 ] || fail "the seeded INBOX holds $before messages"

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

# Messages > Copy to > INBOX (the first item).
count=$before
for ((try = 0; try < 5; try++)); do
    focus "$index"
    key alt+m; sleep 0.4; key c; sleep 0.4; key Return
    for ((i = 0; i < 10; i++)); do
        sleep 0.5
        read -r count _ _ _ <<< "$(server_state)"
        [ "$count" = $((before + 1)) ] && break 2
    done
done
[ "$count" = $((before + 1)) ] || fail "no copy arrived: INBOX holds $count messages"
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

read -r after flagged deleted all <<< "$(server_state)"
[ "$after" = "$before" ] || fail "INBOX holds $after messages, expected $before (one copied, one expunged)"
[ "$deleted" = 0 ] || fail "$deleted messages still marked deleted"
[ "$flagged" = sender3@example.com,sender3@example.com ] || fail "flagged: $flagged, expected the last message and its copy"
case ",$all," in *,sender2@example.com,*) fail "the message marked deleted is still there: $all" ;; esac
echo "e2e $SCENARIO: passed"
