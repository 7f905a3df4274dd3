# Shared by start.sh, stop.sh and reset-mail.sh (sourced, not run).

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3            # Debian's python3, which has python3-aiosmtpd

# Fixed loopback ports the tests connect to.
IMAP_PORT=10143
IMAPS_PORT=10993
POP3_PORT=10110
POP3S_PORT=10995
SMTP_PORT=10025
NNTP_PORT=10119
NNTP_RO_PORT=10120
POPPASS_PORT=10106
FINGER_PORT=10079
ECHO_PORT=10007
TIME_PORT=10037
DAYTIME_PORT=10013

MAIL_USER=tester
MAIL_PASS=secret42
MAIL_UID=65534                 # nobody: Dovecot refuses uid 0 for mail
PPD_USER=ppdtest
PPD_PASS=Old-pass-1
FINGER_USER=fingtest
FINGER_GECOS="Finger Test,Room 1,555-0100"

# One harness instance per machine (the ports are fixed): this file names the
# running instance's directory and the process that owns it.
STATE_FILE=/run/ondrel-test-servers
LOCK_FILE=/run/ondrel-test-servers.lock

say() { echo "servers: $*" >&2; }
die() { echo "servers: ERROR: $*" >&2; exit 1; }

# Start time of a process (field 22 of /proc/PID/stat), so a reused pid is
# not taken for the original process.
proc_start() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    set -- $stat
    echo "${20}"
}

# True when process $1 runs (not a zombie) and started at time $2.
proc_alive() {
    [ -n "$1" ] && [ "$(proc_start "$1" 2> /dev/null)" = "$2" ] \
        && ! grep -q '^State:.*Z' "/proc/$1/status" 2> /dev/null
}

# True when pid $1 lives and its command line or environment mentions $2.
pid_matches() {
    local pid=$1 needle=$2
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || return 1
    tr '\0' ' ' 2> /dev/null < "/proc/$pid/cmdline" | grep -qF -- "$needle" && return 0
    tr '\0' '\n' 2> /dev/null < "/proc/$pid/environ" | grep -qF -- "$needle"
}

# Pids of processes started for instance directory $1 (found by their
# configuration paths, which all lie under it).
pids_of_instance() {
    "$PY" - "$1" "$$" <<'PYEOF'
import os, sys
d, me = sys.argv[1].encode() + b"/", sys.argv[2]
inn = b"INNCONF=" + d + b"inn/etc/inn.conf"
for pid in filter(str.isdigit, os.listdir("/proc")):
    if pid in (me, str(os.getpid())):
        continue
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            hit = d in f.read()
        if not hit:
            with open("/proc/%s/environ" % pid, "rb") as f:
                hit = inn in f.read().split(b"\0")
    except OSError:
        continue
    if hit:
        print(pid)
PYEOF
}

# Waits up to $2 tenths of a second for pid $1 to end.
wait_gone() {
    local pid=$1 n=$2
    while [ "$n" -gt 0 ] && [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; do
        sleep 0.1
        n=$((n - 1))
    done
    ! [ -d "/proc/$pid" ] || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null
}

# Pids of processes whose command name is $1.
pids_named() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
    done
    return 0
}
