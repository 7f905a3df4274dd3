# xinetd: poppassd, finger, echo (tcp+udp), time (tcp+udp) and daytime on
# high loopback ports. Internal services need "UNLISTED" and an id to run on
# a port that is not their standard one. Sourced by start.sh; $1 of each
# function is the instance directory.

xinetd_build() {
    local x=$1/xinetd
    mkdir -p "$x"
    {
        cat <<EOF
defaults
{
    log_type = FILE $x/xinetd.log
    log_on_failure = HOST
    instances = 50
}
service poppassd
{
    type = UNLISTED
    socket_type = stream
    protocol = tcp
    wait = no
    user = root
    server = /usr/sbin/poppassd
    bind = 127.0.0.1
    port = $POPPASS_PORT
}
service finger
{
    type = UNLISTED
    socket_type = stream
    protocol = tcp
    wait = no
    user = nobody
    server = /usr/sbin/in.fingerd
    bind = 127.0.0.1
    port = $FINGER_PORT
}
EOF
        local svc name port kind proto wait
        for svc in echo:$ECHO_PORT:stream echo:$ECHO_PORT:dgram time:$TIME_PORT:stream \
                   time:$TIME_PORT:dgram daytime:$DAYTIME_PORT:stream; do
            IFS=: read -r name port kind <<< "$svc"
            if [ "$kind" = stream ]; then proto=tcp; wait=no; else proto=udp; wait=yes; fi
            cat <<EOF
service $name
{
    type = INTERNAL UNLISTED
    id = $name-$kind
    socket_type = $kind
    protocol = $proto
    wait = $wait
    bind = 127.0.0.1
    port = $port
}
EOF
        done
    } > "$x/xinetd.conf"
}

xinetd_start() {
    local x=$1/xinetd
    /usr/sbin/xinetd -dontfork -f "$x/xinetd.conf" -pidfile "$x/xinetd.pid" < /dev/null > "$x/xinetd.out" 2>&1 &
    echo $! > "$1/pids/xinetd"
}

xinetd_wait() {
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/xinetd")" \
        "poppassd:$POPPASS_PORT:greet:200" "echo:$ECHO_PORT:echo" "time:$TIME_PORT:time" \
        "daytime:$DAYTIME_PORT:greet:" \
        || { tail -n 20 "$1/xinetd/xinetd.out" "$1/xinetd/xinetd.log" >&2; return 1; }
}
