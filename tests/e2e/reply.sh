#!/bin/bash
# Reply from the POP3 index: a message of the tester's own, put into the POP3 mailbox for this run (and taken
# out again), is read, answered (Message > Reply, the text quoted, the addressee dialog's OK) and sent: it
# arrives through the SMTP server with In-Reply-To, References and the quotation.
set -uo pipefail
SCENARIO=reply
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

tag="e2e-reply-$(date +%s%N)"
saved=$WORK/inbox.saved
cp -p "$ONDREL_MAIL_INBOX" "$saved" || fail "cannot read the POP3 mailbox"
cat >> "$ONDREL_MAIL_INBOX" << MBOX

From $ONDREL_SMTP_RCPT Thu Jan  9 12:00:00 2025
From: Tester <$ONDREL_SMTP_RCPT>
To: $ONDREL_SMTP_RCPT
Subject: $tag
Date: Thu, 9 Jan 2025 12:00:00 +0000
Message-ID: <$tag@example.com>
References: <root-$tag@example.com>

the line to quote
..a line that begins with a dot (its own two dots: POP3 stuffs a third)
MBOX
count=$(pop3 stat) || fail "cannot count the messages on the server"

start_program
# The mailbox goes back as it was, whatever happens.
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null; cp -p "$saved" "$ONDREL_MAIL_INBOX"' EXIT
log_in "Messages in server: $count"
index=$(open_mail_index POP) || exit 1
# The last row is this run's message; Return reads it once the index has come in.
reader=
for ((i = 0; i < E2E_LIMIT; i++)); do
    focus "$index"
    key ctrl+End Return
    reader=$(E2E_LIMIT=2 wait_window "$tag" 2> /dev/null) && break
done
[ -n "$reader" ] || fail "no reading window came up for the message"
focus "$reader"
key alt+m; sleep 0.3; key r          # Message > Reply
wait_dialog "Include original message in Reply?"
click_button Yes
dialog=$(wait_window '^Where do you want to send the reply') || exit 1
focus "$dialog"
key Return                           # OK: to the sender (no Reply-To, so "From")
writer=$(wait_window '^Replaying message to:') || exit 1
focus "$writer"
shot_window "$writer" composing
key alt+s                            # Send
wait_dialog "The message has not been modified"
click_button Yes
wait_dialog "Message sent successfully."
click_button OK

TAG=$tag check_delivered "Re: $tag" << 'PY' || fail "the reply did not arrive as sent (shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG"))"
tag = os.environ["TAG"]
assert msg["In-Reply-To"] == "<%s@example.com>" % tag, msg["In-Reply-To"]
assert " ".join(msg["References"].split()) == "<root-%s@example.com> <%s@example.com>" % (tag, tag), msg["References"]
lines = msg.get_payload(decode=True).decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
assert lines[0].endswith("you wrote:") and lines[1] == "", lines
assert ">the line to quote" in lines and ">..a line that begins with a dot (its own two dots: POP3 stuffs a third)" in lines, lines
os.remove(path)  # the Maildir is shared: this run's reply goes once checked
print("arrived with In-Reply-To, References and the quotation")
PY
echo "e2e $SCENARIO: passed"
