#!/bin/bash
# usage: imap-folders.sh DIR
# Adds the remote folders the folder tests use to the running Dovecot of DIR (whose
# servers.env start.sh wrote), through IMAP as the mail user; folders already there
# are left alone, so it may run any number of times (also after reset-mail.sh):
#   Ondrel/Tree/Deep/Leaf        nested under the \Noselect parents Ondrel and Ondrel/Tree
#   Ondrel/With blanks           a name with blanks
#   Ondrel/Entwürfe ä            a non-ASCII name (modified UTF-7 on the wire)
#   Ondrel/Many 01 ... Many 60   sixty folders, more than the folder menus hold
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
env_file=$1/servers.env
[ -f "$env_file" ] || { echo "$env_file not found: start the servers first" >&2; exit 1; }
host=$(sed -n 's/^ONDREL_HOST=//p' "$env_file")
port=$(sed -n 's/^ONDREL_IMAP_PORT=//p' "$env_file")
user=$(sed -n 's/^ONDREL_MAIL_USER=//p' "$env_file")
pass=$(sed -n 's/^ONDREL_MAIL_PASSWORD=//p' "$env_file")
[ -n "$host" ] && [ -n "$port" ] && [ -n "$user" ] || { echo "$env_file names no IMAP server" >&2; exit 1; }

ONDREL_SEED_PASSWORD=$pass /usr/bin/python3 - "$host" "$port" "$user" <<'PYEOF'
import base64, imaplib, os, sys

def utf7(name):
    out, run = [], []
    def flush():
        if run:
            b = "".join(run).encode("utf-16-be")
            out.append("&" + base64.b64encode(b).decode().rstrip("=").replace("/", ",") + "-")
            run.clear()
    for ch in name:
        if 0x20 <= ord(ch) <= 0x7e:
            flush()
            out.append("&-" if ch == "&" else ch)
        else:
            run.append(ch)
    flush()
    return "".join(out)

def quote(name):
    return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'

host, port, user = sys.argv[1], int(sys.argv[2]), sys.argv[3]
wanted = ["Ondrel/Tree/Deep/Leaf", "Ondrel/With blanks", "Ondrel/Entwürfe ä"]
wanted += ["Ondrel/Many %02d" % i for i in range(1, 61)]
m = imaplib.IMAP4(host, port)
m.login(user, os.environ["ONDREL_SEED_PASSWORD"])
typ, lines = m.list('""', '"Ondrel/*"')
have = set()
for line in lines or []:
    if isinstance(line, bytes) and line.rstrip().endswith(b'"') and b'" "' in line:
        have.add(line.rsplit(b' "', 1)[1][:-1].replace(b'\\"', b'"').replace(b'\\\\', b'\\').decode())
    elif isinstance(line, bytes):
        have.add(line.rsplit(b" ", 1)[1].decode())
made = 0
for name in wanted:
    wire = utf7(name)
    if wire in have:
        continue
    typ, data = m._simple_command("CREATE", quote(wire))
    if typ != "OK":
        sys.exit("CREATE %s: %s" % (wire, data))
    made += 1
m.logout()
print("imap-folders: %d folders made, %d already there" % (made, len(wanted) - made))
PYEOF
