#!/bin/bash
# A new user's first login: the profile question answered OK, the profile folder
# with its default files, and the count of the seeded messages shown.
set -uo pipefail
SCENARIO=first_login
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

# log_in answers the profile question and the count box by clicking OK.
start_and_log_in "Messages in server: $ONDREL_MAIL_MESSAGES"
grep -qF "$ONDREL_MAIL_USER has not user directory. Do you want to create a new one?" "$ONDREL_DIALOG_LOG" ||
    fail "no profile question was asked"

profile="$WORK/users/$ONDREL_MAIL_USER"
for f in ondrel.ini default.adb default.sgn; do
    [ -f "$profile/$f" ] || fail "the new profile has no $f ($(ls "$profile" 2>&1 | tr '\n' ' '))"
done
grep -q "^$ONDREL_MAIL_USER=" "$WORK/users.ini" || fail "users.ini does not name the new user"
if grep -q "Invalid password\|Time Out\|Disconnected" "$ONDREL_DIALOG_LOG"; then
    fail "unexpected box: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG")"
fi
echo "e2e $SCENARIO: passed"
