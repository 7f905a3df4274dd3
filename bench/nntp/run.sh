#!/bin/bash
# The group list and a group's index on the running INN (tests/peers), on loopback and through delay-proxy with
# a 20 ms round trip, and the fast index for a server without OVER (no-over-proxy.py). Adds what is missing of GROUPS groups bench.list.NNNNN (ctlinnd newgroup), ARTICLES
# articles in bench.index and 100 in bench.small (posted over NNTP); they stay for the next run.
#   ONDREL_SERVERS_ENV=/work/servers/servers.env bash bench/nntp/run.sh <build-dir> [groups (50000)] [articles (5000)]
set -euo pipefail
build=${1:?usage: run.sh <build-dir> [groups] [articles]}
groups=${2:-50000}
articles=${3:-5000}
bin="$build/bin/bench_nntp"
[ -x "$bin" ] || { echo "no $bin: build the target bench_nntp first" >&2; exit 1; }
[ -n "${ONDREL_SERVERS_ENV:-}" ] || { echo "set ONDREL_SERVERS_ENV (tests/peers/with-servers.sh does)" >&2; exit 1; }
# shellcheck disable=SC1090
. "$ONDREL_SERVERS_ENV"
conf="$ONDREL_SERVERS_DIR/inn/etc/inn.conf"
active="$ONDREL_SERVERS_DIR/inn/db/active"
ctl() { INNCONF=$conf /usr/lib/news/bin/ctlinnd -s "$@"; }

# --- the groups (only the missing ones)
have=$(grep -c '^bench\.list\.' "$active" || true)
if [ "$have" -lt "$groups" ]; then
    echo "adding $((groups - have)) groups (about 2 ms each)" >&2
    for ((i = 0; i < groups; i++)); do printf 'bench.list.%05d\n' "$i"; done \
        | grep -v -x -F -f <(awk '{print $1}' "$active") \
        | while read -r g; do ctl newgroup "$g" y bench; done
fi
for g in bench.index bench.small; do
    grep -q "^$g " "$active" || ctl newgroup "$g" y bench
done

# --- the articles (only the missing ones), in one connection each
python3 - "$ONDREL_HOST" "$ONDREL_NNTP_PORT" "$articles" <<'PY'
import socket, sys
host, port, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
s = socket.create_connection((host, port), timeout=60)
f = s.makefile("rb")
line = lambda: f.readline().decode("latin-1").rstrip("\r\n")
def cmd(t):
    s.sendall(t.encode() + b"\r\n")
    return line()
line()
cmd("MODE READER")
for group, count in (("bench.index", n), ("bench.small", 100)):
    have = int(cmd("GROUP " + group).split()[1])
    for i in range(have, count):
        if not cmd("POST").startswith("340"):
            sys.exit("POST refused")
        body = "".join(f"Line {k} of article {i}: some text for the body of the article.\r\n" for k in range(20))
        s.sendall((f"From: Bench <bench@example.com>\r\nNewsgroups: {group}\r\nSubject: Benchmark article {i}\r\n"
                   f"Message-ID: <{group}-{i}@bench.ondrel.test>\r\nLines: 20\r\n\r\n{body}.\r\n").encode())
        r = line()
        if not r.startswith("240") and not r.startswith("441 435"):
            sys.exit(f"article {i}: {r}")
cmd("QUIT")
PY

start=$(date +%s%N)
count=$(grep -c . "$active")
end=$(date +%s%N)
printf '[active file] grep -c over %d groups: %d.%03d s\n' "$count" $(((end - start) / 1000000000)) $(((end - start) / 1000000 % 1000))

proxy_port=11119
noover_port=11121
"${DELAY_PROXY:-/work/shared/tools/delay-proxy}" --rtt-ms 20 "$proxy_port" "$ONDREL_NNTP_PORT" > /dev/null &
proxy=$!
python3 "$(dirname "${BASH_SOURCE[0]}")/no-over-proxy.py" "$noover_port" "$ONDREL_NNTP_PORT" &
noover=$!
trap 'kill $proxy $noover 2> /dev/null || true' EXIT
sleep 0.5
"$bin" "$ONDREL_HOST" "$ONDREL_NNTP_PORT" bench.index bench.small loopback
"$bin" 127.0.0.1 "$proxy_port" bench.index bench.small "delay-proxy 20 ms"
# A server without OVER (the relay answers it with 500): the fast index's HEAD and NEXT sent ahead, on loopback.
"$bin" 127.0.0.1 "$noover_port" bench.index --fast-index-only
