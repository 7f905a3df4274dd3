#!/bin/bash
# Composing and sending as a new user: "Compose message" from the Mail menu, the recipient,
# subject and body typed, a file attached through the attachment dialog and the real file
# dialog, Send: the message arrives in the server's Maildir (parsed with Python's email) with
# the attachment's bytes intact and the signature, and a copy is in the sent-mail mailbox.
set -uo pipefail
SCENARIO=compose_send
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

subject="e2e compose_send $(date +%s%N)"
attachment=$WORK/picture.bin
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes(range(256)) * 40 + b"\r\n.\r\nFrom x\r\n")' "$attachment"


start_and_log_in

writing=$(open_composing_window) || exit 1
sleep 0.5
shot composing
focus "$writing"
type_text "$ONDREL_SMTP_RCPT"
key Return                       # to the subject
type_text "$subject"
key Return                       # to the body
type_text "Hello from the composing window."
key Return
type_text ".a line with a dot"
key Return
type_text "From the start of a line"
shot typed

# The attachment: the dialog (Alt+T), Add file (Alt+A), the real file dialog, then Ok (Alt+O).
key alt+t
attach=$(wait_window '^Attach files') || exit 1
focus "$attach"
key alt+a
chooser=$(wait_window '^Add a file') || exit 1
focus "$chooser"
sleep 0.5
type_text "$attachment"
shot file_dialog
key Return
sleep 1
focus "$attach"
shot attachment_list
key alt+o
sleep 0.5
focus "$writing"
shot before_send
key alt+s
wait_dialog "Message sent successfully."
click_button OK

# The message in the Maildir, found by its subject.
ATTACHMENT=$attachment USER_NAME=$ONDREL_MAIL_USER check_delivered "$subject" << 'PY' || fail "the message did not arrive intact"
want = open(os.environ["ATTACHMENT"], "rb").read()
parts = list(msg.walk())
assert msg.is_multipart(), "not multipart"
body = parts[1].get_payload(decode=True).decode("latin-1")
assert "Hello from the composing window." in body, body
assert ".a line with a dot" in body.splitlines(), body
assert "From the start of a line" in body.splitlines(), body
assert os.environ["USER_NAME"] in body and "*****" in body, "no signature: " + body
files = [p for p in parts if p.get_filename() == "picture.bin"]
assert files, [p.get_content_type() for p in parts]
got = files[0].get_payload(decode=True)
assert got == want, "attachment differs: %d bytes, expected %d" % (len(got), len(want))
print("arrived intact:", len(got), "attachment bytes")
PY

# The copy in the sent-mail mailbox (the default mailbox of a new profile).
copy="$WORK/users/$ONDREL_MAIL_USER/default.mbx"
for ((i = 0; i < 20; i++)); do grep -qF "Subject: $subject" "$copy" 2> /dev/null && break; sleep 0.2; done
grep -qF "Subject: $subject" "$copy" || fail "no copy in $copy"
echo "e2e $SCENARIO: passed"
