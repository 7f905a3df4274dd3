#!/bin/bash
# usage: stop.sh DIR
# Stops the test servers that start.sh started under DIR: innd through
# ctlinnd (it ignores SIGTERM), the others by their recorded pids, then any
# process still running from DIR's configuration. Every wait is bounded; a
# server that already died is fine. Always exits 0.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/inn.sh"
. "$HERE/users.sh"

[ $# -eq 1 ] || { say "usage: stop.sh DIR"; exit 0; }
DIR=$1
[ -d "$DIR" ] && DIR=$(cd "$DIR" && pwd -P)

recorded() { # live recorded pid of server $1 that belongs to DIR
    local pid
    pid=$(cat "$DIR/pids/$1" 2> /dev/null) || return 1
    pid_matches "$pid" "$DIR/" && ! wait_gone "$pid" 0 && echo "$pid"
}

stopping=()

# innd first: ctlinnd waits until innd has taken the order.
if pid=$(recorded innd); then
    inn_shutdown "$DIR"
    stopping+=("$pid")
fi
for name in nnrpd dovecot smtp smtptls xinetd; do
    if pid=$(recorded "$name"); then
        kill -TERM "$pid" 2> /dev/null
        stopping+=("$pid")
    fi
done
if pid=$(recorded smtpauth); then kill -TERM "$pid" 2> /dev/null; stopping+=("$pid"); fi
for name in nnrpd-tls nnrpd-starttls; do if pid=$(recorded "$name"); then kill -TERM "$pid" 2> /dev/null; stopping+=("$pid"); fi; done
for pid in "${stopping[@]}"; do
    wait_gone "$pid" 100 || { say "pid $pid did not stop in 10 s, killing it"; kill -KILL "$pid" 2> /dev/null; }
done

# Whatever is left (stale pid files, a crashed start): found by its paths.
left=$(pids_of_instance "$DIR")
if [ -n "$left" ]; then
    kill -TERM $left 2> /dev/null
    for pid in $left; do
        wait_gone "$pid" 30 || kill -KILL "$pid" 2> /dev/null
    done
fi

# The throwaway users belong to the registered instance; leave them to
# another run that is registered.
owned_dir=""
[ -f "$STATE_FILE" ] && owned_dir=$(sed -n 's/^dir=//p' "$STATE_FILE")
if [ -z "$owned_dir" ] || [ "$owned_dir" = "$DIR" ]; then
    users_remove
    rm -f "$STATE_FILE"
fi
rm -f "$DIR/pids/"* 2> /dev/null
exit 0
