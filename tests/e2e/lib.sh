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
