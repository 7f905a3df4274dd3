#!/bin/bash
# A message with an attachment of SIZE MB (default 25) sent to the running OpenSMTPD (tests/peers) by
# the composing side, beside a minimal client sending the same bytes, on loopback and through
# delay-proxy with a 20 ms round trip. The attachment is made in a temporary folder; the delivered
# messages are removed from the Maildir again.
#   ONDREL_SERVERS_ENV=/work/servers/servers.env bash bench/smtp/run.sh <build-dir> [size-MB]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [size-MB]}
mb=${2:-25}
bin="$build/bin/bench_smtp"
[ -x "$bin" ] || { echo "no $bin: build the target bench_smtp first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "set ONDREL_SERVERS_ENV (tests/peers/with-servers.sh does)" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
tmp=$(mktemp -d)
proxy=
# The benchmark's own messages only: found by their subject.
cleanup_messages() {
    grep -l -s -m1 "^Subject: ondrel smtp benchmark" "$ONDREL_SMTP_MAILDIR"/new/* "$ONDREL_SMTP_MAILDIR"/cur/* \
        | xargs -r rm -f || true
}
cleanup() {
    [ -n "$proxy" ] && kill "$proxy" 2> /dev/null || true
    rm -rf "$tmp"
    cleanup_messages
}
trap cleanup EXIT
head -c $((mb * 1000 * 1000)) /dev/urandom > "$tmp/attachment.bin"
"$bin" "$ONDREL_HOST" "$ONDREL_SMTP_PORT" "$ONDREL_SMTP_RCPT" "$tmp/attachment.bin" "$tmp" loopback
cleanup_messages
proxy_port=11025
"${DELAY_PROXY:-/work/shared/tools/delay-proxy}" --rtt-ms 20 "$proxy_port" "$ONDREL_SMTP_PORT" > /dev/null &
proxy=$!
sleep 0.5
"$bin" 127.0.0.1 "$proxy_port" "$ONDREL_SMTP_RCPT" "$tmp/attachment.bin" "$tmp" "delay-proxy 20 ms"
