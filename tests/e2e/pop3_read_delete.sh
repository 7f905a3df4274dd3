#!/bin/bash
# POP3 at request: the index of the seeded messages, a message read, marked deleted,
# the window closed with the question answered Yes: the message is gone on the server.
set -uo pipefail
SCENARIO=pop3_read_delete
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

server_count() {
    python3 - "$ONDREL_HOST" "$ONDREL_POP3_PORT" "$ONDREL_MAIL_USER" "$ONDREL_MAIL_PASSWORD" << 'PY'
import poplib, sys
p = poplib.POP3(sys.argv[1], int(sys.argv[2]), timeout=10)
p.user(sys.argv[3]); p.pass_(sys.argv[4])
print(p.stat()[0]); p.quit()
PY
}
before=$(server_count) || fail "cannot count the messages on the server"

"$ONDREL_BIN" "-u$WORK/users.ini" &
APP=$!
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT

login_new_user "$before"

# Mail > Read messages (the menu's first command), from the keyboard; tried again
# while the index window has not come up (a busy machine may drop the menu's keys).
main=$(wait_window '^Ondrel 4\.0') || exit 1
index=
try=0
while [ -z "$index" ] && [ $try -lt 5 ]; do
    try=$((try + 1))
    focus "$main"
    key ctrl+f; sleep 0.5; key Down; sleep 0.2; key Return
    index=$(E2E_LIMIT=6 wait_window 'POP' 2> /dev/null) || index=
    [ -n "$index" ] || key Escape
done
[ -n "$index" ] || fail "the POP3 index window did not open from the Mail menu"
shot index
windows() { xdotool search --onlyvisible --name '.' 2> /dev/null | sort; }
before_read=$(windows)
# Return reads the selected message once the index has come in; until then it does nothing.
reader=
for ((i = 0; i < E2E_LIMIT / 2; i++)); do
    focus "$index"
    key Return
    for ((j = 0; j < 20; j++)); do
        reader=$(comm -13 <(echo "$before_read") <(windows) | tail -n 1)
        [ -n "$reader" ] && break 2
        sleep 0.1
    done
done
[ -n "$reader" ] || fail "no reading window came up"
sleep 1
shot reading
focus "$reader"
key Escape        # closes the reading window
sleep 0.5
focus "$index"
key Delete        # marks the selected message deleted
sleep 0.3
shot marked
key Escape        # closes the index: the deletion is committed after the question
wait_dialog "Ok to delete the selected messages?"
shot question
key Return        # Yes, the default button

after=
for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    after=$(server_count 2> /dev/null) && [ "$after" -eq $((before - 1)) ] && break
    sleep 0.5
done
[ "$after" = $((before - 1)) ] || fail "the server holds $after messages, expected $((before - 1)) (shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG"))"
echo "e2e $SCENARIO: passed"
