#!/bin/bash
# Desktop links: a mailto: link given at the start opens the composing window
# once the user has logged in; then, with the desktop entry as the handler of
# mailto: and news: in a scratch XDG data folder, xdg-open hands each link to
# the running program (over its socket in XDG_RUNTIME_DIR), which opens the
# composing window and the group index; the second start ends at once.
# e2e-limit: 150
set -uo pipefail
SCENARIO=desktop_links
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"
command -v xdg-open > /dev/null && command -v xdg-mime > /dev/null || fail "xdg-utils is missing: run scripts/install-deps.sh"

# A window title that was not there before: new_window BEFORE PATTERN
visible() { xdotool search --onlyvisible --name '.' 2> /dev/null | sort; }
new_window() {
    local before=$1 i id
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        for id in $(comm -13 <(echo "$before") <(visible)); do
            if xdotool getwindowname "$id" 2> /dev/null | grep -qE "$2"; then
                sleep 0.3
                shot_window "$id" "$3"
                echo "$id"
                return 0
            fi
        done
        grep -qF "This link cannot be opened here" "$ONDREL_DIALOG_LOG" 2> /dev/null &&
            fail "the link was not opened: $(grep -F 'This link' "$ONDREL_DIALOG_LOG")"
        sleep 0.1
    done
    fail "no new window \"$2\" within ${E2E_LIMIT}s"
}
compose_title='^Compose new message'
news_title='test\.alpha'

# 1. A link given at the start waits for the login.
start_program "mailto:$ONDREL_SMTP_RCPT?subject=From%20the%20start&body=Line%201%0D%0ALine%202"
before=$(visible)
log_in "Messages in server: "
main=$(wait_window '^Ondrel 4\.0') || exit 1
[ -S "$XDG_RUNTIME_DIR/ondrel.socket" ] || fail "the program does not listen on $XDG_RUNTIME_DIR/ondrel.socket"
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || fail "the runtime folder is not 0700"
before=$(comm -12 <(echo "$before") <(visible); echo "$main")
first=$(new_window "$before" "$compose_title" compose-from-start) || exit 1
# Sent as it came: the link's address, subject and both body lines arrive.
send_and_check() {
    local win=$1 subject=$2 sent asked
    sent=$(dialog_count "Message sent successfully.")
    asked=$(dialog_count "has not been modified")
    focus "$win"
    key alt+s
    # Nothing was typed into the window: it asks whether to send it as it is.
    wait_dialog "The message has not been modified. Do you want to send this message?" $((asked + 1))
    click_button Yes
    wait_dialog "Message sent successfully." $((sent + 1))
    click_button OK
    check_delivered "$subject" || fail "the message of the link did not arrive as the link gave it"
}
send_and_check "$first" "From the start" << 'PY'
body = msg.get_payload(decode=True).decode("latin-1") if not msg.is_multipart() else list(msg.walk())[1].get_payload(decode=True).decode("latin-1")
assert "tester@localhost" in msg["To"], msg["To"]
lines = body.splitlines()
assert lines[:2] == ["Line 1", "Line 2"], lines
PY

# 2. The desktop entry as the handler in a scratch XDG data folder.
apps=$XDG_DATA_HOME/applications
mkdir -p "$apps" "$XDG_CONFIG_HOME"
sed "s|^Exec=ondrel |Exec=$ONDREL_BIN |" "$(dirname "$0")/../../packaging/org.ondrel.ondrel.desktop" > "$apps/org.ondrel.ondrel.desktop"
xdg-mime default org.ondrel.ondrel.desktop x-scheme-handler/mailto
xdg-mime default org.ondrel.ondrel.desktop x-scheme-handler/news
[ "$(xdg-mime query default x-scheme-handler/mailto)" = org.ondrel.ondrel.desktop ] || fail "xdg-mime did not take the handler"

before=$(visible)
timeout 20 xdg-open "mailto:$ONDREL_SMTP_RCPT?subject=Through%20xdg-open&cc=$ONDREL_SMTP_RCPT&body=Handed%20over" ||
    fail "xdg-open mailto: failed (or the second start did not end)"
second=$(new_window "$before" "$compose_title" compose-from-xdg-open) || exit 1
send_and_check "$second" "Through xdg-open" << 'PY'
assert "tester@localhost" in msg.get("Cc", ""), "no Cc: %r" % msg.get("Cc")
assert "tester@localhost" in msg["To"], msg["To"]
PY

before=$(visible)
timeout 20 xdg-open "news:test.alpha" || fail "xdg-open news: failed (or the second start did not end)"
new_window "$before" "$news_title" group-index > /dev/null || exit 1

# One program all along: the second starts handed over and ended.
[ "$(pgrep -c -f "^$ONDREL_BIN" || true)" = 1 ] || fail "more than one program runs: $(pgrep -a -f "^$ONDREL_BIN")"
kill -0 "$APP" 2> /dev/null || fail "the first program ended"
echo "e2e $SCENARIO: passed"
