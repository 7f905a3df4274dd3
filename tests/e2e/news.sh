#!/bin/bash
# News: the NetNews window from the main window's menu, the group list from INN, a group subscribed (news.sub
# written at close), its index opened and its first article read in a reading window; then an article posted
# to the group from the composing window in news mode, read back from INN with its "." and ".." lines.
set -uo pipefail
SCENARIO=news
source "$(dirname "$0")/lib.sh"
source "$ONDREL_SERVERS_ENV"

"$ONDREL_BIN" "-u$WORK/users.ini" &
APP=$!
trap 'kill "$APP" 2> /dev/null; wait "$APP" 2> /dev/null' EXIT

login=$(wait_window '^Login') || exit 1
focus "$login"
type_text "$ONDREL_MAIL_USER"
key Tab
type_text "$ONDREL_MAIL_PASSWORD"
key Return
wait_dialog "has not user directory"
key Return
wait_dialog "Messages in server:"
key Return

# NetNews: the menu bar's command after the Mail menu (an item without a menu: clicked with the mouse).
main=$(wait_window '^Ondrel 4\.0') || exit 1
news=
for ((try = 0; try < 5 && ${#news} == 0; try++)); do
    focus "$main"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 75)) $((Y + 9)) click 1
    news=$(E2E_LIMIT=6 wait_window '^NetNews$' 2> /dev/null) || news=
done
[ -n "$news" ] || fail "the NetNews window did not open from the menu"
focus "$news"
key alt+g                       # Retrieve groups
sleep 2
shot groups
# The tree's top level holds "test."; Enter opens the node, the first group below it is test.alpha.
focus "$news"
type_text "test."
key Return
sleep 0.5
key Down
sleep 0.3
key alt+a                       # Add >>
shot subscribed
key Return                      # opens the group's index
index=$(wait_window 'Message index for group: test.alpha') || exit 1
windows() { xdotool search --onlyvisible --name '.' 2> /dev/null | sort; }
before_read=$(windows)
reader=
for ((i = 0; i < E2E_LIMIT / 2; i++)); do
    focus "$index"
    key ctrl+Home Return        # the first article ("." and ".." lines)
    for ((j = 0; j < 20; j++)); do
        reader=$(comm -13 <(echo "$before_read") <(windows) | tail -n 1)
        [ -n "$reader" ] && break 2
        sleep 0.1
    done
done
[ -n "$reader" ] || fail "no reading window came up from the group index"
sleep 1
shot reading
title=$(xdotool getwindowname "$reader")
case $title in *Dots*) ;; *) fail "the reading window is called \"$title\"" ;; esac
focus "$reader"; key Escape; sleep 0.5
focus "$index"; key Escape; sleep 0.5

# Posting to the group selected in the tree.
subject="e2e news $(date +%s%N)"
focus "$news"
key alt+p
writing=$(wait_window 'Composing message to group: test.alpha') || exit 1
focus "$writing"
type_text "$subject"
key Return
type_text "Posted from the composing window."
key Return; type_text "."; key Return; type_text "..two"; key Return; type_text "last"
shot composing
key alt+s
wait_dialog "Message sent successfully."
key Return
python3 - "$ONDREL_HOST" "$ONDREL_NNTP_PORT" "$subject" << 'PY' || fail "the article did not come back intact from the server"
import socket, sys
s = socket.create_connection((sys.argv[1], int(sys.argv[2])), timeout=10)
f = s.makefile("rb")
line = lambda: f.readline().decode("utf-8", "replace").rstrip("\r\n")
def cmd(t):
    s.sendall(t.encode() + b"\r\n")
    return line()
def block():
    out = []
    while (l := line()) != ".":
        out.append(l[1:] if l.startswith(".") else l)
    return out
line()
g = cmd("GROUP test.alpha").split()
assert cmd(f"OVER {g[2]}-{g[3]}").startswith("224")
numbers = [o.split("\t")[0] for o in block() if o.split("\t")[1] == sys.argv[3]]
assert numbers, "no article " + sys.argv[3]
assert cmd("ARTICLE " + numbers[0]).startswith("220")
art = block()
body = art[art.index("") + 1:]
assert body[:4] == ["Posted from the composing window.", ".", "..two", "last"], body  # then the signature
assert "Newsgroups: test.alpha" in art and any(l.startswith("X-Newsreader: ") for l in art), art
PY
focus "$news"; key alt+c; sleep 1
sub=$(find "$WORK/users" -name news.sub | head -n 1)
[ -n "$sub" ] || fail "no news.sub written at close"
grep -qx 'test.alpha' "$sub" || fail "news.sub holds: $(tr '\n' ' ' < "$sub")"
echo "e2e $SCENARIO: passed"
