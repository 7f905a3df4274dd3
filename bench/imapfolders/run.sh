#!/bin/bash
# Appending a large message to a remote folder of the running Dovecot (tests/peers): ondrel-tool imap append
# (login, folder list, APPEND streamed after "+", logout) against a minimal client (Python's imaplib: login,
# one APPEND of the same bytes, logout), on loopback and through delay-proxy with a 20 ms round trip; and the
# folder list of the seeded folders. The message is generated here; the folder is removed afterwards.
#   usage: bench/imapfolders/run.sh <build-dir> [megabytes (20)]
# with ONDREL_SERVERS_ENV naming the servers' settings (as for the integration tests).
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [megabytes]}
mb=${2:-20}
tool="$build/bin/ondrel-tool"
[ -x "$tool" ] || { echo "no $tool: build the target ondrel-tool first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "set ONDREL_SERVERS_ENV (the servers' settings)" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$here/../../tests/peers/imap-folders.sh" "$(dirname "$ONDREL_SERVERS_ENV")" > /dev/null
export ONDREL_PASSWORD=$ONDREL_MAIL_PASSWORD
work=$(mktemp -d)
folder="Ondrel/Bench $$"
proxy_port=11143
"${DELAY_PROXY:-/work/shared/tools/delay-proxy}" --rtt-ms 20 "$proxy_port" "$ONDREL_IMAP_PORT" > /dev/null &
proxy=$!
minimal() { # port, file|-: one APPEND (or, with "-", one LIST) by a minimal client
    python3 - "$ONDREL_HOST" "$1" "$ONDREL_MAIL_USER" "$folder" "$2" <<'PY'
import imaplib, os, sys
m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))
m.login(sys.argv[3], os.environ["ONDREL_PASSWORD"])
if sys.argv[5] == "-":
    m.list('""', "*")
else:
    typ, _ = m.append('"' + sys.argv[4] + '"', "(\\Seen)", None, open(sys.argv[5], "rb").read())
    assert typ == "OK", typ
m.logout()
PY
}
cleanup() {
    kill $proxy 2> /dev/null || true
    python3 - "$ONDREL_HOST" "$ONDREL_IMAP_PORT" "$ONDREL_MAIL_USER" "$folder" <<'PY' || true
import imaplib, os, sys
m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))
m.login(sys.argv[3], os.environ["ONDREL_PASSWORD"])
m.delete('"' + sys.argv[4] + '"')
m.logout()
PY
    rm -rf "$work"
}
trap cleanup EXIT
python3 - "$mb" "$work/message.txt" <<'PY'
import sys
mb, path = int(sys.argv[1]), sys.argv[2]
line = b"Line of a large message for the append benchmark, seventy-odd bytes long ....\r\n"
with open(path, "wb") as f:
    f.write(b"From: bench@example.org\r\nSubject: append benchmark\r\n\r\n")
    for _ in range(mb * 1024 * 1024 // len(line)):
        f.write(line)
PY
# Other users of the shared servers put the seeded mail back now and then, which removes every folder:
# the folder is made again (when missing) just before each run.
prepare() {
    python3 - "$ONDREL_HOST" "$ONDREL_IMAP_PORT" "$ONDREL_MAIL_USER" "$folder" <<'PY'
import imaplib, os, sys
m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))
m.login(sys.argv[3], os.environ["ONDREL_PASSWORD"])
m.create('"' + sys.argv[4] + '"')
m.logout()
PY
}
sleep 0.3
seconds() { # command...: the best of three runs, in seconds
    local best="" t0 t1 t i
    for i in 1 2 3; do
        prepare
        t0=$(date +%s.%N)
        "$@" > /dev/null || { echo "failed: $*" >&2; exit 1; }
        t1=$(date +%s.%N)
        t=$(echo "$t1 - $t0" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}
size=$(stat -c %s "$work/message.txt")
printf '%-34s %10s %10s %8s\n' "append of $size bytes" "ondrel" "minimal" "ratio"
for link in loopback proxy; do
    port=$ONDREL_IMAP_PORT
    [ $link = proxy ] && port=$proxy_port
    a=$(seconds "$tool" imap append "$ONDREL_HOST:$port" "$ONDREL_MAIL_USER" "$folder" "$work/message.txt")
    b=$(seconds minimal "$port" "$work/message.txt")
    printf '%-34s %9.3fs %9.3fs %7.2fx\n' "  $link" "$a" "$b" "$(echo "$a / $b" | bc -l)"
done
printf '%-34s %10s %10s %8s\n' "folder list (seeded folders)" "ondrel" "minimal" "ratio"
for link in loopback proxy; do
    port=$ONDREL_IMAP_PORT
    [ $link = proxy ] && port=$proxy_port
    a=$(seconds "$tool" imap folders "$ONDREL_HOST:$port" "$ONDREL_MAIL_USER")
    b=$(seconds minimal "$port" -)
    printf '%-34s %9.3fs %9.3fs %7.2fx\n' "  $link" "$a" "$b" "$(echo "$a / $b" | bc -l)"
done
