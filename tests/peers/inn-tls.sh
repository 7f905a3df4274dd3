#!/bin/bash
# usage: inn-tls.sh DIR [NNTPS-PORT STARTTLS-PORT]
# Starts INN's TLS reader ports beside the instance under DIR: nnrpd as a
# standalone daemon with TLS from the first byte (-S) and another that offers
# STARTTLS, both with the instance's certificate and with posting. They read a
# copy of the instance's inn.conf with the TLS lines added (DIR/inn/tls/inn.conf),
# so innd and the plain ports stay as they are. Records the pids as
# DIR/pids/nnrpd-tls and DIR/pids/nnrpd-starttls and adds the ports to
# DIR/servers.env. Additive and idempotent: ports already named there are kept.
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/inn.sh"
DIR=${1:?usage: inn-tls.sh DIR [NNTPS-PORT STARTTLS-PORT]}
nntps=${2:-10563}
starttls=${3:-10564}
env=$DIR/servers.env
grep -q '^ONDREL_NNTPS_PORT=' "$env" 2> /dev/null && exit 0
n=$DIR/inn
t=$n/tls
mkdir -p "$t" "$DIR/pids"
# nnrpd runs as news and reads the key after dropping root: a copy of its own.
install -o news -g news -m 600 "$DIR/tls/key.pem" "$t/key.pem"
install -o news -g news -m 644 "$DIR/tls/cert.pem" "$t/cert.pem"
{ grep -v -E '^(tlscertfile|tlskeyfile|tlscapath|tlscafile):' "$n/etc/inn.conf"
  printf 'tlscertfile:    %s\ntlskeyfile:     %s\ntlscapath:      %s\n' "$t/cert.pem" "$t/key.pem" "$t"
} > "$t/inn.conf"
chown news:news "$t/inn.conf"
INNCONF=$t/inn.conf "$INN_BIN/nnrpd" -D -f -S -b 127.0.0.1 -p "$nntps" -c "$n/etc/readers-RP.conf" \
    < /dev/null > "$t/nnrpd-tls.out" 2>&1 &
echo $! > "$DIR/pids/nnrpd-tls"
INNCONF=$t/inn.conf "$INN_BIN/nnrpd" -D -f -b 127.0.0.1 -p "$starttls" -c "$n/etc/readers-RP.conf" \
    < /dev/null > "$t/nnrpd-starttls.out" 2>&1 &
echo $! > "$DIR/pids/nnrpd-starttls"
"$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$DIR/pids/nnrpd-tls")" "INN nnrpd TLS:$nntps:tls:200" \
    || { tail -n 20 "$t/nnrpd-tls.out" >&2; exit 1; }
"$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$DIR/pids/nnrpd-starttls")" "INN nnrpd STARTTLS:$starttls:greet:200" \
    || { tail -n 20 "$t/nnrpd-starttls.out" >&2; exit 1; }
printf 'ONDREL_NNTPS_PORT=%s\nONDREL_NNTP_STARTTLS_PORT=%s\n' "$nntps" "$starttls" >> "$env"
