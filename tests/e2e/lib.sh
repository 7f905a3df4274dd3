# Helpers for the end-to-end scenarios (sourced; DISPLAY set by xvfb-run).
# Every wait has a limit, so a scenario that blocks fails instead of hanging.

E2E_LIMIT=${E2E_LIMIT:-30}
SHOT_NO=0

fail() { echo "e2e $SCENARIO: $*" >&2; shot failed; exit 1; }

# A screenshot of the whole screen: shot NAME
shot() {
    SHOT_NO=$((SHOT_NO + 1))
    mkdir -p "$SHOTS/$SCENARIO"
    import -window root "$SHOTS/$SCENARIO/$(printf '%02d' "$SHOT_NO")-$1.png" 2> /dev/null || true
}

# Waits until a window whose title matches the pattern is there; prints its id.
# Called in $( ): follow it with "|| exit 1".
wait_window() {
    local pattern=$1 i id
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2> /dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$pattern\" within ${E2E_LIMIT}s"
}

# Waits until the program has shown a box with this text (ONDREL_DIALOG_LOG).
wait_dialog() {
    local text=$1 i
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        grep -qF -- "$text" "$ONDREL_DIALOG_LOG" 2> /dev/null && { sleep 0.3; return 0; }
        kill -0 "$APP" 2> /dev/null || fail "the program ended while waiting for \"$text\""
        sleep 0.1
    done
    fail "no box \"$text\" within ${E2E_LIMIT}s; shown: $(tr '\n' '|' < "$ONDREL_DIALOG_LOG" 2> /dev/null)"
}

# Gives window id the keyboard, then types or presses keys.
focus() { xdotool windowfocus --sync "$1" 2> /dev/null || xdotool windowfocus "$1"; sleep 0.2; }
type_text() { xdotool type --delay 20 -- "$1"; }
key() { xdotool key --delay 50 "$@"; }

# Logs a new user in through the login dialog: the profile question and the message count answered
# (the program must be running as $APP).
login_new_user() {
    local login
    login=$(wait_window '^Login') || exit 1
    focus "$login"
    type_text "$ONDREL_MAIL_USER"
    key Tab
    type_text "$ONDREL_MAIL_PASSWORD"
    key Return
    wait_dialog "has not user directory"
    key Return
    wait_dialog "Messages in server: ${1:-}"
    key Return
}

# Opens the composing window from the main window's Mail menu (its second command), tried again
# while the window has not come up (a busy machine may drop the menu's keys); prints its id.
# A question asked before the window opens (postponed messages) is answered with the key in $1.
open_composing_window() {
    local main writing= try=0
    main=$(wait_window '^Ondrel 4\.0') || exit 1
    while [ -z "$writing" ] && [ $try -lt 5 ]; do
        try=$((try + 1))
        focus "$main"
        key ctrl+f; sleep 0.5; key Down; sleep 0.2; key Down; sleep 0.2; key Return
        if [ -n "${1:-}" ]; then
            wait_dialog "There are postponed messages" > /dev/null
            key "$1"
        fi
        writing=$(E2E_LIMIT=6 wait_window '^Compose new message' 2> /dev/null) || writing=
        [ -n "$writing" ] || key Escape
    done
    [ -n "$writing" ] || fail "the composing window did not open from the Mail menu"
    echo "$writing"
}

# Waits for the message with the subject in the SMTP server's Maildir and checks it with the
# Python program given on standard input, which gets the parsed message as "msg".
check_delivered() {
    local subject=$1 program
    program=$(cat)
    python3 - "$ONDREL_SMTP_MAILDIR" "$subject" "$program" << 'PY'
import email, email.policy, glob, os, sys, time
maildir, subject, program = sys.argv[1:4]
deadline = time.time() + 20
while time.time() < deadline:
    for path in glob.glob(os.path.join(maildir, "new", "*")) + glob.glob(os.path.join(maildir, "cur", "*")):
        try:
            msg = email.message_from_binary_file(open(path, "rb"), policy=email.policy.compat32)
        except OSError:
            continue
        if msg.get("Subject", "") == subject:
            exec(program)
            sys.exit(0)
    time.sleep(0.3)
sys.exit("no message with the subject " + subject)
PY
}
