#!/bin/bash
# Postponing and continuing: a message addressed through the recipient picker (its Cc page) is
# postponed into postpone.mbx; "Compose message" then asks "There are postponed messages. Do
# you want to continue them?", Yes takes the message out of the mailbox into a new composing
# window, whose recipient is changed and which is sent: the message arrives with its subject
# and every body line, and the postponed-messages mailbox no longer holds it.
set -uo pipefail
SCENARIO=compose_postpone
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

subject="e2e compose_postpone $(date +%s%N)"
start_and_log_in
postponed="$WORK/users/$ONDREL_MAIL_USER/postpone.mbx"

writing=$(open_composing_window) || exit 1
sleep 0.5
focus "$writing"
key alt+c                        # CC...: the picker on its Cc page
picker=$(wait_window '^Recipients') || exit 1
focus "$picker"
key alt+a                        # Add >>: the book's first alias (postmaster)
sleep 0.3
shot picker
key alt+o
sleep 0.5
focus "$writing"
key alt+u                        # the subject
type_text "$subject"
key Return
type_text "Postponed first line"
key Return
type_text "From a line that starts so"
shot composed
key alt+m; sleep 0.3; key p      # Message > Postpone
for ((i = 0; i < 50; i++)); do grep -qF "Subject: $subject" "$postponed" 2> /dev/null && break; sleep 0.1; done
grep -qF "Subject: $subject" "$postponed" || fail "nothing postponed into $postponed"
grep -q "^To: postmaster@localhost" "$postponed" || fail "the postponed message lost its Cc recipient"

writing=$(open_composing_window continue) || exit 1
sleep 0.5
shot continued
grep -qF "Subject: $subject" "$postponed" 2> /dev/null && fail "the continued message is still in $postponed"
focus "$writing"
key ctrl+a
type_text "$ONDREL_SMTP_RCPT"    # ETo has the focus: the recipient replaced
key alt+s
wait_dialog "The message has not been modified. Do you want to send this message?"
click_button Yes
wait_dialog "Message sent successfully."
click_button OK

check_delivered "$subject" << 'PY' || fail "the continued message did not arrive whole"
body = msg.get_payload(decode=True).decode("latin-1").splitlines()
assert "Postponed first line" in body, body
assert any(l.endswith("From a line that starts so") for l in body), body
print("continued and delivered:", len(body), "body lines")
PY
echo "e2e $SCENARIO: passed"
