#!/bin/bash
# Setup: the news server port changed in the real setup dialog and saved with
# OK is in the user's file; after the program has ended and started again, the
# dialog is filled with it (an untouched OK writes back what it was filled
# with, and the file still holds the new port after the second run).
# e2e-limit: 150
set -uo pipefail
SCENARIO=setup_port_restart
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

new_port=$((ONDREL_NNTP_PORT + 1000))
user_ini=$WORK/users/$ONDREL_MAIL_USER/ondrel.ini

start_and_log_in
wait_window '^Ondrel 4\.0' > /dev/null || exit 1
click_widget BSetup
setup=$(wait_window '^Setup') || exit 1
click_tab "Other servers"
click_widget SENewsPort
replace_text "$new_port"
shot_window "$setup" changed-port
click_widget OKBtn
wait_window_gone '^Setup'
[ "$(ini_value "$user_ini" nntpserver port)" = "$new_port" ] ||
    fail "OK did not write the news port: $(ini_value "$user_ini" nntpserver port)"
quit_program

# Second run: the same profile; the dialog's untouched OK writes what it shows.
: > "$ONDREL_DIALOG_LOG"
start_program
log_in "Messages in server: "
wait_window '^Ondrel 4\.0' > /dev/null || exit 1
click_widget BSetup
setup=$(wait_window '^Setup') || exit 1
click_tab "Other servers"
shot_window "$setup" after-restart
sed -i "s/^port=$new_port\$/port=1/" "$user_ini"   # only the dialog can put it back
click_widget OKBtn
wait_window_gone '^Setup'
quit_program
[ "$(ini_value "$user_ini" nntpserver port)" = "$new_port" ] ||
    fail "after the restart the dialog held news port $(ini_value "$user_ini" nntpserver port), expected $new_port"
echo "e2e $SCENARIO: passed"
