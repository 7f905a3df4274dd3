#!/bin/bash
# A new user's first login: the profile question answered OK, the profile folder
# with its default files, and the count of the seeded messages shown.
set -uo pipefail
SCENARIO=first_login
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

"$ONDREL_BIN" "-u$WORK/users.ini" &
APP=$!
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT

login=$(wait_window '^Login') || exit 1
shot login
focus "$login"
type_text "$ONDREL_MAIL_USER"
key Tab
type_text "$ONDREL_MAIL_PASSWORD"
key Return

wait_dialog "$ONDREL_MAIL_USER has not user directory. Do you want to create a new one?"
shot profile-question
key Return   # OK, the default button

wait_dialog "Messages in server: $ONDREL_MAIL_MESSAGES"
shot messages-in-server
key Return

profile="$WORK/users/$ONDREL_MAIL_USER"
for f in ondrel.ini default.adb default.sgn; do
    [ -f "$profile/$f" ] || fail "the new profile has no $f ($(ls "$profile" 2>&1 | tr '\n' ' '))"
done
grep -q "^$ONDREL_MAIL_USER=" "$WORK/users.ini" || fail "users.ini does not name the new user"
if grep -q "Invalid password\|Time Out\|Disconnected" "$ONDREL_DIALOG_LOG"; then
    fail "unexpected box: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG")"
fi
echo "e2e $SCENARIO: passed"
