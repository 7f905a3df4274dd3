#!/bin/bash
# The IMAP index of N generated messages (a folder of their own, made by tests/peers/imap-seed.sh --bench N) on
# the running Dovecot, on loopback and through delay-proxy with a 20 ms round trip; one command at a time is
# measured on a folder of S messages through the proxy and projected. Nothing else on the server is touched.
#   ONDREL_SERVERS_ENV=... bash bench/imap/run.sh <build-dir> [messages (10000)] [serial messages (200)]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [messages] [serial messages]}
n=${2:-10000}
s=${3:-200}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="$build/bin/bench_imap"
[ -x "$bin" ] || { echo "no $bin: build the target bench_imap first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "run under tests/peers/with-servers.sh (or set ONDREL_SERVERS_ENV)" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
dir=$(dirname "$ONDREL_SERVERS_ENV")
bash "$here/../../tests/peers/imap-seed.sh" "$dir" --bench "$n" > /dev/null
bash "$here/../../tests/peers/imap-seed.sh" "$dir" --bench "$s" > /dev/null
proxy_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${DELAY_PROXY:-$here/../../../shared/tools/delay-proxy}" --rtt-ms 20 "$proxy_port" "$ONDREL_IMAP_PORT" > /dev/null &
proxy=$!
trap 'kill $proxy 2> /dev/null || true' EXIT
sleep 0.5
export ONDREL_PASSWORD=$ONDREL_MAIL_PASSWORD
"$bin" "$ONDREL_HOST" "$ONDREL_IMAP_PORT" "$ONDREL_MAIL_USER" - "Bench$n" "Bench$n" loopback
"$bin" 127.0.0.1 "$proxy_port" "$ONDREL_MAIL_USER" - "Bench$n" "Bench$s" "delay-proxy 20 ms"
