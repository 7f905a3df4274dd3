#!/bin/bash
# The server index of N generated messages on the running Dovecot (tests/peers), on loopback and through
# delay-proxy with a 20 ms round trip; the seeded mailbox is put back afterwards. Run it under the servers' lock:
#   flock /tmp/ondrel-servers.lock bash tests/peers/with-servers.sh bench/pop3/run.sh <build-dir> [messages (1000)]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [messages]}
n=${2:-1000}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="$build/bin/bench_pop3"
[ -x "$bin" ] || { echo "no $bin: build the target bench_pop3 first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "run under tests/peers/with-servers.sh" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
dir=$(dirname "$ONDREL_SERVERS_ENV")
owner=$(stat -c %u:%g "$ONDREL_MAIL_INBOX")
python3 - "$n" > "$ONDREL_MAIL_INBOX" <<'PY'
import sys
for i in range(1, int(sys.argv[1]) + 1):
    print(f"From sender{i}@example.com Mon Jan  6 09:15:00 2025")
    print(f"From: Sender {i} <sender{i}@example.com>")
    print(f"Subject: Benchmark message {i}")
    print("Date: Mon, 06 Jan 2025 09:15:00 +0000")
    print(f"Message-ID: <bench{i}@example.com>")
    print()
    for k in range(20):
        print(f"Line {k} of message {i}: some text to make the body a little longer than one line.")
    print()
PY
chown "$owner" "$ONDREL_MAIL_INBOX"
proxy_port=11110
"${DELAY_PROXY:-/work/shared/tools/delay-proxy}" --rtt-ms 20 "$proxy_port" "$ONDREL_POP3_PORT" > /dev/null &
proxy=$!
trap 'kill $proxy 2> /dev/null || true; bash "$here/../../tests/peers/reset-mail.sh" "$dir"' EXIT
sleep 0.5
export ONDREL_PASSWORD=$ONDREL_MAIL_PASSWORD
"$bin" "$ONDREL_HOST" "$ONDREL_POP3_PORT" "$ONDREL_MAIL_USER" - 0 loopback
"$bin" 127.0.0.1 "$proxy_port" "$ONDREL_MAIL_USER" - 20 "delay-proxy 20 ms"
