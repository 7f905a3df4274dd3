#!/bin/bash
# Retrieve all and delete on the server (mode 2): every message lands in the
# user's ".box" store byte for byte as the server sent it (read beforehand by
# Python's poplib; the store writes each status line as "+OK message (N octets)"),
# and the server holds none afterwards.
# e2e-limit: 120
set -uo pipefail
SCENARIO=retrieve_all_delete
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

expected=$WORK/expected.box
# Read twice in a row to the same result (a run sharing the servers may be
# resetting the mailbox just now).
for ((try = 0; try < 5; try++)); do
    pop3 store > "$expected" 2> /dev/null && count=$(pop3 stat 2> /dev/null) && pop3 store 2> /dev/null | cmp -s - "$expected" && break
    count=
    sleep 1
done
[ -n "$count" ] || fail "cannot read the messages from the server: $(pop3 stat 2>&1 | tail -n 1)"
[ "$count" -gt 0 ] || fail "the server holds no messages to retrieve"

global_ini general getmailway 2
global_ini general confirmretrieveall 1
start_and_log_in "Messages in server: $count"

# Mail > Read messages asks first, then the retrieve-all window fetches everything.
main=$(wait_window '^Ondrel 4\.0') || exit 1
asked=$(dialog_count "retrieve all the mail in the server")
for ((try = 0; try < 5; try++)); do
    focus "$main"
    key ctrl+f; sleep 0.3; key Down; sleep 0.3; key Return
    (E2E_LIMIT=6 wait_dialog "retrieve all the mail in the server" $((asked + 1))) 2> /dev/null && break
    key Escape
done
wait_dialog "You are going to retrieve all the mail in the server. Are you sure?" $((asked + 1))
click_button Yes
index=$(wait_window 'POP') || exit 1

store=$WORK/users/$ONDREL_MAIL_USER/$ONDREL_MAIL_USER.box
left=
for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    left=$(pop3 stat 2> /dev/null) && [ "$left" -eq 0 ] && cmp -s "$store" "$expected" && break
    sleep 0.5
done
shot_window "$index" retrieved
[ -f "$store" ] || fail "no store $store (shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG"))"
cmp "$store" "$expected" >&2 || fail "the store differs from what the server sent ($(stat -c %s "$store") bytes, expected $(stat -c %s "$expected"))"
[ "$left" = 0 ] || fail "the server still holds $left messages"
echo "e2e $SCENARIO: passed"
