#!/bin/bash
# usage: tests/e2e/run.sh BUILD_DIR [SCENARIO...]
# Starts the real servers and an X server, then runs every scenario in a fresh
# work folder of its own (users folder, global configuration pointing at the
# servers). Exits with the number of failed scenarios (0: all passed).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
export ONDREL_BIN=$build/bin/ondrel SHOTS=$build/e2e-shots
[ -x "$ONDREL_BIN" ] || { echo "$ONDREL_BIN is missing: build the program first" >&2; exit 2; }
for tool in xvfb-run xdotool import; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 2; }
done

if [ -z "${ONDREL_SERVERS_ENV:-}" ]; then
    exec bash "$here/../peers/with-servers.sh" bash "$0" "$build" "${@:2}"
fi
source "$ONDREL_SERVERS_ENV"

failed=0
# Every scenario file of the folder, or the ones named after BUILD_DIR.
scenarios=("${@:2}")
if [ ${#scenarios[@]} -eq 0 ]; then
    for f in "$here"/*.sh; do
        case $(basename "$f") in lib.sh|run.sh) ;; *) scenarios+=("$f") ;; esac
    done
fi
for scenario in "${scenarios[@]}"; do
    case $scenario in /*) ;; *) scenario=$here/$(basename "$scenario" .sh).sh ;; esac
    name=$(basename "$scenario" .sh)
    bash "$here/../peers/reset-mail.sh" "$ONDREL_SERVERS_DIR" > /dev/null   # every scenario starts on the seeded mail
    export WORK; WORK=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-e2e-$name.XXXXXX")
    mkdir -p "$WORK/users"
    mkdir -m 0700 "$WORK/runtime"            # the scenario's own XDG_RUNTIME_DIR (the program's socket)
    rm -rf "${SHOTS:?}/$name"
    cat > "$WORK/ondrel.ini" << INI
[general]
usersdir=$WORK/users
mailclient=0
readmailinstartup=0
timeout=20
[mailserver]
host=$ONDREL_HOST
port=$ONDREL_POP3_PORT
[smtpserver]
host=$ONDREL_HOST
port=$ONDREL_SMTP_PORT
[nntpserver]
host=$ONDREL_HOST
port=$ONDREL_NNTP_PORT
[passwordserver]
host=$ONDREL_HOST
port=$ONDREL_POPPASS_PORT
INI
    export ONDREL_DIALOG_LOG=$WORK/dialogs.log
    # The global file is found in the current folder; nothing of the caller's desktop is read.
    # The program draws on the X server (the test command's offscreen platform is for the unit tests).
    # A scenario that blocks is ended by its time limit: timeout signals its whole
    # process group (the X server, the program, the scenario), then kills it.
    limit=$(sed -n 's/^# e2e-limit: *\([0-9]*\).*/\1/p' "$scenario" | head -n 1)
    limit=${E2E_SCENARIO_LIMIT:-${limit:-180}}
    (cd "$WORK" && QT_QPA_PLATFORM=xcb HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data \
        XDG_RUNTIME_DIR=$WORK/runtime XDG_DATA_DIRS=$WORK/share:/usr/share \
        timeout --kill-after=10 "$limit" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$scenario")
    rc=$?
    if [ $rc -eq 0 ]; then
        rm -rf "$WORK"
    else
        why="exit $rc"
        [ $rc -eq 124 ] || [ $rc -eq 137 ] && why="timed out after ${limit}s"
        echo "e2e $name: FAILED ($why; work folder kept: $WORK; screenshots: $SHOTS/$name)"
        failed=$((failed + 1))
    fi
done
exit $failed
