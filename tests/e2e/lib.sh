# Helpers for the end-to-end scenarios (sourced; DISPLAY set by xvfb-run).
# Every wait has a limit, so a scenario that blocks fails instead of hanging.
# tests/e2e/README.md describes each helper.

E2E_LIMIT=${E2E_LIMIT:-30}
APP=${APP:-}

fail() { echo "e2e $SCENARIO: $*" >&2; shot failed; exit 1; }

# The next number of a screenshot; kept in a file so that helpers run in $( )
# number their pictures in the same sequence.
_shot_number() {
    local dir=$SHOTS/$SCENARIO n
    mkdir -p "$dir"
    n=$(($(cat "$dir/.count" 2> /dev/null || echo 0) + 1))
    echo "$n" > "$dir/.count"
    printf '%02d' "$n"
}

# A screenshot of the whole screen: shot NAME
shot() {
    import -window root "$SHOTS/$SCENARIO/$(_shot_number)-$1.png" 2> /dev/null || true
}

# A screenshot of one window: shot_window ID NAME
shot_window() {
    import -window "$1" "$SHOTS/$SCENARIO/$(_shot_number)-$2.png" 2> /dev/null || true
}

# A file-name part made of a window title.
_title_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9._-' '-' | cut -c1-40; }

# Waits until a visible window whose title matches the pattern (extended regular
# expression) is there, saves a picture of it and prints its id.
# Called in $( ): follow it with "|| exit 1".
wait_window() {
    local pattern=$1 i id title
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2> /dev/null | tail -n 1)
        if [ -n "$id" ]; then
            sleep 0.3   # let it draw
            title=$(xdotool getwindowname "$id" 2> /dev/null)
            shot_window "$id" "window-$(_title_name "$title")"
            echo "$id"
            return 0
        fi
        [ -z "$APP" ] || kill -0 "$APP" 2> /dev/null || fail "the program ended while waiting for window \"$pattern\""
        sleep 0.1
    done
    fail "no window \"$pattern\" within ${E2E_LIMIT}s"
}

# Waits until no visible window matches the pattern any more.
wait_window_gone() {
    local pattern=$1 i
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        xdotool search --onlyvisible --name "$pattern" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window \"$pattern\" still open after ${E2E_LIMIT}s"
}

# How often a text was shown in a box so far (ONDREL_DIALOG_LOG).
dialog_count() { grep -cF -- "$1" "$ONDREL_DIALOG_LOG" 2> /dev/null || true; }

# Waits until the program has shown a box with this text (ONDREL_DIALOG_LOG),
# at least N times when N is given (default 1: any time so far).
wait_dialog() {
    local text=$1 want=${2:-1} i
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        if [ "$(dialog_count "$text")" -ge "$want" ]; then
            sleep 0.3
            shot "box-$(_title_name "$text")"
            return 0
        fi
        [ -z "$APP" ] || kill -0 "$APP" 2> /dev/null || fail "the program ended while waiting for \"$text\""
        sleep 0.1
    done
    fail "no box \"$text\" within ${E2E_LIMIT}s; shown: $(grep -v '^button\|^closed\|^widget\|^tab' "$ONDREL_DIALOG_LOG" 2> /dev/null | tr '\n' '|')"
}

# Gives window id the keyboard, then types or presses keys.
focus() { xdotool windowfocus --sync "$1" 2> /dev/null || xdotool windowfocus "$1"; sleep 0.2; }
type_text() { xdotool type --delay 20 -- "$1"; }
key() { xdotool key --delay 50 "$@"; }

# Clicks a button of the box shown last, by its text without the "&" ("Yes",
# "OK", "Cancel"): the box notes each button's centre on the screen in the
# dialog log when it comes up. Waits for the box to go away.
click_button() {
    local label=$1 i line x y serial
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        # The last button of that text on a box that has not closed yet.
        line=$(awk -F '\t' -v want="$label" '
            $1 == "button" && $2 == want { b[$5] = $3 "\t" $4 "\t" $5; last = $5 }
            $1 == "closed" { delete b[$2] }
            END { if (last in b) print b[last] }' "$ONDREL_DIALOG_LOG" 2> /dev/null)
        [ -n "$line" ] && break
        [ -z "$APP" ] || kill -0 "$APP" 2> /dev/null || fail "the program ended while waiting for a button \"$label\""
        sleep 0.1
    done
    [ -n "$line" ] || fail "no open box with a button \"$label\" within ${E2E_LIMIT}s"
    IFS=$'\t' read -r x y serial <<< "$line"
    xdotool mousemove --sync "$x" "$y" click 1
    # The box notes "closed" with its serial once it is gone; a click lost on a
    # busy machine is given again.
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        grep -qP "^closed\t$serial\$" "$ONDREL_DIALOG_LOG" 2> /dev/null && { sleep 0.2; return 0; }
        ((i % 30 == 29)) && xdotool mousemove --sync "$x" "$y" click 1
        sleep 0.1
    done
    fail "the box did not close after a click on \"$label\""
}

# Starts the program on the scenario's users file and logs in as a new user:
# the profile question answered OK, then the box with COUNT_TEXT (default
# "Messages in server: ", any count: other runs may share the test mailbox)
# answered. Extra arguments go to the program. Sets APP and a trap that ends
# the program with the scenario.
start_and_log_in() {
    local count_text=${1:-"Messages in server: "}
    start_program "${@:2}"
    log_in "$count_text"
}

# Starts the program on the scenario's users file (arguments go to it); sets APP.
start_program() {
    "$ONDREL_BIN" "-u$WORK/users.ini" "$@" &
    APP=$!
    trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT
}

# The login window answered with the test user; a new profile is made (OK).
# Answers the box with COUNT_TEXT when one is given.
log_in() {
    local count_text=${1:-} login
    login=$(wait_window '^Login') || exit 1
    focus "$login"
    type_text "$ONDREL_MAIL_USER"
    key Tab
    type_text "$ONDREL_MAIL_PASSWORD"
    key Return
    if [ ! -d "$WORK/users/$ONDREL_MAIL_USER" ]; then
        wait_dialog "has not user directory"
        click_button OK
    fi
    if [ -n "$count_text" ]; then
        wait_dialog "$count_text"
        click_button OK
    fi
}

# Ends the program as a user does (the main window's Exit button; Ctrl+X when
# a click was lost) and waits for it.
quit_program() {
    local main i
    main=$(wait_window '^Ondrel 4\.0') || exit 1
    click_widget BExit
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        kill -0 "$APP" 2> /dev/null || { wait "$APP" 2> /dev/null; APP=; return 0; }
        ((i % 30 == 29)) && { focus "$main"; key ctrl+x; }
        sleep 0.1
    done
    fail "the program did not end after its main window was closed"
}

# open_window WINDOW_ID PATTERN KEY...: presses the keys in the window (a menu
# path such as "alt+m Down Return"), waits up to 6 s for a window matching
# PATTERN and prints its id; a busy machine may drop a menu's keys, so it
# presses Escape and tries again, five times.
open_window() {
    local win=$1 pattern=$2 try id
    shift 2
    for ((try = 0; try < 5; try++)); do
        focus "$win"
        local k
        for k in "$@"; do key "$k"; sleep 0.3; done
        id=$(E2E_LIMIT=6 wait_window "$pattern" 2> /dev/null) && { echo "$id"; return 0; }
        key Escape
    done
    fail "window \"$pattern\" did not open with the keys $*"
}

# The main window's Mail > Read messages (the menu's first command): the POP3
# or IMAP index, whichever the profile uses; prints the window's id.
open_mail_index() {
    local pattern=${1:-POP} main
    main=$(wait_window '^Ondrel 4\.0') || exit 1
    open_window "$main" "$pattern" ctrl+f Down Return
}

# Runs a POP3 command list for the test user with Python's poplib and prints
# the result: pop3 stat (the count) | pop3 raw (every message's raw RETR reply,
# concatenated, to standard output) | pop3 store (the same with each status line
# in the retrieve-all store's form "+OK message (N octets)", N from LIST).
pop3() {
    python3 - "$1" "$ONDREL_HOST" "$ONDREL_POP3_PORT" "$ONDREL_MAIL_USER" "$ONDREL_MAIL_PASSWORD" << 'PY'
import poplib, sys
what, host, port, user, password = sys.argv[1:6]
p = poplib.POP3(host, int(port), timeout=10)
p.user(user); p.pass_(password)
count = p.stat()[0]
if what == "stat":
    print(count)
elif what in ("raw", "store"):
    out = sys.stdout.buffer
    sizes = dict(map(int, entry.split()[:2]) for entry in p.list()[1])
    for n in range(1, count + 1):
        p._putcmd("RETR %d" % n)
        first = True
        while True:
            line = p.file.readline()
            if not line:
                raise SystemExit("connection lost")
            if first and what == "store":
                line = b"+OK message (%d octets)\r\n" % sizes[n]
            first = False
            out.write(line)
            if line == b".\r\n":
                break
p.quit()
PY
}

# Sets a key of the global configuration file the scenario starts on (before
# the first login copies it into the new profile): global_ini SECTION KEY VALUE
global_ini() {
    python3 - "$WORK/ondrel.ini" "$1" "$2" "$3" << 'PY'
import sys
path, section, key, value = sys.argv[1:5]
lines = open(path).read().splitlines()
out, here, done = [], False, False
for line in lines:
    if line.startswith("["):
        if here and not done:
            out.append(f"{key}={value}"); done = True
        here = line.strip("[] ").lower() == section.lower()
    elif here and line.split("=", 1)[0].strip().lower() == key.lower():
        line, done = f"{key}={value}", True
    out.append(line)
if not done:
    if not here:
        out.append(f"[{section}]")
    out.append(f"{key}={value}")
open(path, "w").write("\n".join(out) + "\n")
PY
}

# The newest noted centre of a named control ("widget" lines: the objectName)
# or of a tab ("tab" lines: its text without "&"): prints "x y" or fails.
_noted_centre() {
    local kind=$1 name=$2 i line
    for ((i = 0; i < E2E_LIMIT * 10; i++)); do
        line=$(awk -F '\t' -v k="$kind" -v n="$name" '$1 == k && $2 == n { p = $3 " " $4 } END { if (p) print p }' \
            "$ONDREL_DIALOG_LOG" 2> /dev/null)
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.1
    done
    return 1
}

# Clicks a control of a shown window by its object name (BSetup, SENewsPort,
# OKBtn): every window notes the centres of its visible named controls when it
# or one of its pages is shown.
click_widget() {
    local at
    at=$(_noted_centre widget "$1") || fail "no control \"$1\" on the screen within ${E2E_LIMIT}s"
    # shellcheck disable=SC2086
    xdotool mousemove --sync $at click 1
    sleep 0.3
}

# Clicks a tab by its text (a tab page of the setup dialog: "Other servers").
click_tab() {
    local at
    at=$(_noted_centre tab "$1") || fail "no tab \"$1\" on the screen within ${E2E_LIMIT}s"
    # shellcheck disable=SC2086
    xdotool mousemove --sync $at click 1
    sleep 0.5
}

# Replaces the text of the control that has the keyboard (a spin or a line).
replace_text() { key ctrl+a; type_text "$1"; }

# The value of a key of an ini file: ini_value FILE SECTION KEY
ini_value() {
    python3 - "$@" << 'PY'
import sys
path, section, key = sys.argv[1:4]
here = False
for line in open(path, encoding="latin-1").read().splitlines():
    if line.startswith("["):
        here = line.strip("[] ").lower() == section.lower()
    elif here and "=" in line and line.split("=", 1)[0].strip().lower() == key.lower():
        print(line.split("=", 1)[1].strip()); break
PY
}

# Logs a new user in through the login dialog: the profile question and the
# message count ("Messages in server: " + $1, any count when $1 is empty)
# answered (the program must be running as $APP).
login_new_user() {
    log_in "Messages in server: ${1:-}"
}

# The main window's Mail > Compose message (the menu's second command): prints the composing
# window's id. With "continue" as $1 the postponed-messages question that comes first is
# answered Yes (the menu's keys are then pressed once: the question holds the window back).
open_composing_window() {
    local main
    main=$(wait_window '^Ondrel 4\.0') || exit 1
    if [ "${1:-}" = continue ]; then
        focus "$main"
        key ctrl+f; sleep 0.3; key Down; sleep 0.3; key Down; sleep 0.3; key Return
        wait_dialog "There are postponed messages. Do you want to continue them?"
        click_button Yes
        wait_window '^Compose new message'
    else
        open_window "$main" '^Compose new message' ctrl+f Down Down Return
    fi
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
