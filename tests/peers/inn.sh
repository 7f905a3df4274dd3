# INN: innd on the read+post port (it hands readers to nnrpd) and a
# standalone read-only nnrpd. Everything lives under $1/inn, owned by news.
# Sourced by start.sh and stop.sh; $1 of each function is the instance directory.

INN_BIN=/usr/lib/news/bin

inn_conf() { echo "$1/inn/etc/inn.conf"; }

inn_build() {
    local n=$1/inn
    mkdir -p "$n"/{etc,db,run,log,tmp,spool/articles,spool/overview,spool/incoming/bad,spool/outgoing,spool/archive,http,filter}
    cat > "$n/etc/inn.conf" <<EOF
mta:            "/bin/false %s"
organization:   "Test news site"
pathhost:       news.test
domain:         localdomain
server:         127.0.0.1
bindaddress:    127.0.0.1
port:           $NNTP_PORT
nnrpdpostport:  $NNTP_PORT
artcutoff:      0
nnrpdloadlimit: 0
ovmethod:       tradindexed
hismethod:      hisv6
enableoverview: true
storeonxref:    true
wireformat:     true
docancels:      none
pgpverify:      false
doinnwatch:     false
logipaddr:      false
readertrack:    false
pathnews:       /usr/lib/news
pathbin:        $INN_BIN
pathcontrol:    $INN_BIN/control
pathfilter:     $n/filter
pathetc:        $n/etc
pathdb:         $n/db
pathrun:        $n/run
pathlog:        $n/log
pathhttp:       $n/http
pathtmp:        $n/tmp
pathspool:      $n/spool
patharticles:   $n/spool/articles
pathoverview:   $n/spool/overview
pathincoming:   $n/spool/incoming
pathoutgoing:   $n/spool/outgoing
patharchive:    $n/spool/archive
EOF
    # No peers: every client, 127.0.0.1 included, is a reader handed to nnrpd.
    : > "$n/etc/incoming.conf"
    printf 'ME:*,!junk,!control*/!local::\n' > "$n/etc/newsfeeds"
    printf 'method tradspool {\n    newsgroups: *\n    class: 0\n}\n' > "$n/etc/storage.conf"
    local access
    for access in RP R; do
        cat > "$n/etc/readers-$access.conf" <<EOF
auth "local" {
    hosts: "localhost, 127.0.0.1, ::1, stdin"
    default: "<local>"
}
access "local" {
    users: "<local>"
    newsgroups: "*"
    access: $access
}
EOF
    done
    cp "$n/etc/readers-RP.conf" "$n/etc/readers.conf"
    cat > "$n/db/active" <<EOF
control 0000000000 0000000001 n
control.cancel 0000000000 0000000001 n
junk 0000000000 0000000001 n
misc 0000000000 0000000001 y
test.alpha 0000000000 0000000001 y
test.beta.gamma 0000000000 0000000001 y
test.noposting 0000000000 0000000001 n
EOF
    printf '%s\t%s\n' control 'Various control messages (no posting).' \
        control.cancel 'Cancel messages (no posting).' junk 'Unfiled articles (no posting).' \
        misc 'Miscellaneous' test.alpha 'First test group' test.beta.gamma 'Nested test group' \
        test.noposting 'A group that takes no posts' > "$n/db/newsgroups"
    : > "$n/db/history"
    chown -R news:news "$n"
    chmod 755 "$n"
    ( cd "$n/db" && INNCONF=$n/etc/inn.conf runuser -u news -- "$INN_BIN/makedbz" -i -o -f history ) \
        > "$n/log/makedbz.log" 2>&1 || { cat "$n/log/makedbz.log" >&2; die "makedbz failed for INN"; }
}

inn_start() {
    local n=$1/inn
    INNCONF=$n/etc/inn.conf "$INN_BIN/innd" -d < /dev/null > "$n/log/innd.out" 2>&1 &
    echo $! > "$1/pids/innd"
    INNCONF=$n/etc/inn.conf "$INN_BIN/nnrpd" -D -f -b 127.0.0.1 -p "$NNTP_RO_PORT" -c "$n/etc/readers-R.conf" \
        < /dev/null > "$n/log/nnrpd.out" 2>&1 &
    echo $! > "$1/pids/nnrpd"
}

inn_wait() {
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/innd")" "INN innd:$NNTP_PORT:greet:200" \
        || { tail -n 20 "$1/inn/log/innd.out" >&2; return 1; }
    "$PY" "$HERE/waitgreet.py" --timeout 20 --pid "$(cat "$1/pids/nnrpd")" "INN nnrpd (read only):$NNTP_RO_PORT:greet:201" \
        || { tail -n 20 "$1/inn/log/nnrpd.out" >&2; return 1; }
}

# Asks innd to shut down (it ignores SIGTERM); the caller waits for the pid.
inn_shutdown() {
    local conf
    conf=$(inn_conf "$1")
    [ -S "$1/inn/run/control" ] || return 0
    INNCONF=$conf timeout 15 "$INN_BIN/ctlinnd" -t 10 shutdown "test run over" > /dev/null 2>&1 || true
}
