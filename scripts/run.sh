#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
#
# By default the program starts on a demo set-up: the real test servers of
# tests/peers/ run on loopback (POP3/IMAP Dovecot, SMTP, news, password
# change, finger, echo, time), and a demo configuration points at them. Log in
# as "tester" with the password "secret42"; the profile is created on the first
# login. The servers stop when the program ends. A server that cannot be
# installed or started is left out: the program starts all the same, and the
# last lines before it starts say which servers are missing.
#
#   bash scripts/run.sh            demo set-up
#   bash scripts/run.sh --no-demo  the program alone, with the user's own configuration
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

demo=1
args=()
for a in "$@"; do
  if [ "$a" = "--no-demo" ]; then demo=0; else args+=("$a"); fi
done

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCH=OFF >/dev/null
cmake --build build --target ondrel ondrel_help

if [ $demo -eq 0 ]; then
  exec build/bin/ondrel "${args[@]}"
fi

bash tests/peers/install.sh || echo "run: not every demo server could be installed; going on with those there are" >&2
dir=${ONDREL_DEMO_DIR:-/tmp/ondrel-demo}
mkdir -p "$dir/users"
servers="$dir/servers"
mkdir -p "$servers"
rm -f "$servers/servers.env"
missing="all of them (see the messages above)"
if ONDREL_SERVERS_PARTIAL=1 bash tests/peers/start.sh "$servers"; then
  missing=$(sed -n "s/^ONDREL_SERVERS_MISSING='\(.*\)'\$/\1/p" "$servers/servers.env")
fi
trap 'bash "$root/tests/peers/stop.sh" "$servers" >/dev/null 2>&1 || true' EXIT

cat > "$dir/ondrel.ini" <<INI
; Demo configuration: every server is a local test server on loopback.
[general]
usersdir=$dir/users
mailclient=0
readmailinstartup=0
timeout=20
listserver=tester@localhost
[mailserver]
host=127.0.0.1
port=10110
[smtpserver]
host=127.0.0.1
port=10025
[nntpserver]
host=127.0.0.1
port=10119
[passwordserver]
host=127.0.0.1
port=10106
[forwardserver]
host=127.0.0.1
port=10106
[timeserver]
port=10037
[echoserver]
port=10007
[fingerserver]
port=10079
INI

echo
echo "Demo: log in as user \"tester\" with the password \"secret42\" (POP3 on 127.0.0.1:10110)."
echo "The demo files are in $dir."
if [ -n "$missing" ]; then
  echo "These demo servers are not running: $missing. Ondrel starts without them;"
  echo "what needs them will say it cannot reach its server."
fi
cd "$dir"
"$root/build/bin/ondrel" "-u$dir/users.ini" "${args[@]}"
