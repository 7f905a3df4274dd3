#!/bin/bash
# The POP3 login in the clear, with STLS and over TLS against the running Dovecot (tests/peers), beside a bare
# TLS client, on loopback and through delay-proxy with a 20 ms round trip:
#   bash tests/peers/with-servers.sh bench/tls/run.sh <build-dir> [logins (50)]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [logins]}
n=${2:-50}
bin="$build/bin/bench_tls"
[ -x "$bin" ] || { echo "no $bin: build the target bench_tls first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "run under tests/peers/with-servers.sh" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
[ -r "${ONDREL_TLS_CERT:-}" ] || { echo "the servers have no TLS certificate" >&2; exit 1; }
plain_proxy=11111
tls_proxy=11996
proxy=${DELAY_PROXY:-/work/shared/tools/delay-proxy}
"$proxy" --rtt-ms 20 "$plain_proxy" "$ONDREL_POP3_PORT" > /dev/null &
p1=$!
"$proxy" --rtt-ms 20 "$tls_proxy" "$ONDREL_POP3S_PORT" > /dev/null &
p2=$!
trap 'kill $p1 $p2 2> /dev/null || true' EXIT
sleep 0.5
export ONDREL_PASSWORD=$ONDREL_MAIL_PASSWORD
"$bin" "$ONDREL_HOST" "$ONDREL_POP3_PORT" "$ONDREL_POP3S_PORT" "$ONDREL_MAIL_USER" - "$ONDREL_TLS_CERT" "$n" loopback
"$bin" 127.0.0.1 "$plain_proxy" "$tls_proxy" "$ONDREL_MAIL_USER" - "$ONDREL_TLS_CERT" "$(( n / 5 > 0 ? n / 5 : 1 ))" \
    "delay-proxy 20 ms"
