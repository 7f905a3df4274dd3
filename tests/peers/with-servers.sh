#!/bin/bash
# usage: with-servers.sh COMMAND [ARG...]
# Starts the test servers in a fresh directory, runs COMMAND with
# ONDREL_SERVERS_ENV naming their servers.env, stops the servers whatever
# happens, and exits with COMMAND's status.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 1 ] || { echo "usage: with-servers.sh COMMAND [ARG...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-servers.XXXXXX") || exit 1
child=""
cleanup() {
    bash "$HERE/stop.sh" "$dir"
    rm -rf "$dir"
}
trap cleanup EXIT
# A signal goes on to COMMAND; the servers stop once it has ended.
trap '[ -n "$child" ] && kill -TERM "$child" 2> /dev/null || exit 143' TERM
trap '[ -n "$child" ] && kill -INT "$child" 2> /dev/null || exit 130' INT

ONDREL_SERVERS_OWNER=$$ bash "$HERE/start.sh" "$dir" || { echo "with-servers.sh: the servers did not start" >&2; exit 1; }
export ONDREL_SERVERS_ENV=$dir/servers.env

# In the background so that signals reach the traps above at once; the
# command keeps this script's standard input.
"$@" <&0 &
child=$!
rc=0
while :; do
    wait "$child"
    rc=$?
    kill -0 "$child" 2> /dev/null || break   # wait was only cut short by a signal
done
exit $rc
