#!/bin/bash
# POP3 at request: the index of the seeded messages, a message read, marked deleted,
# the window closed with the question answered Yes: the message is gone on the server.
set -uo pipefail
SCENARIO=pop3_read_delete
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

server_count() { pop3 stat; }
before=$(server_count) || fail "cannot count the messages on the server"

start_and_log_in "Messages in server: $before"
index=$(open_mail_index POP) || exit 1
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
shot_window "$reader" reading
focus "$reader"
key Escape        # closes the reading window
sleep 0.5
focus "$index"
key Delete        # marks the selected message deleted
sleep 0.3
shot marked
key Escape        # closes the index: the deletion is committed after the question
wait_dialog "Ok to delete the selected messages?"
click_button Yes

after=
for ((i = 0; i < E2E_LIMIT * 2; i++)); do
    after=$(server_count 2> /dev/null) && [ "$after" -eq $((before - 1)) ] && break
    sleep 0.5
done
[ "$after" = $((before - 1)) ] || fail "the server holds $after messages, expected $((before - 1)) (shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG"))"
echo "e2e $SCENARIO: passed"
