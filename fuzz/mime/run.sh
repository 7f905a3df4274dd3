#!/bin/sh
# Runs each MIME fuzz target for a bounded time, then once over inputs with
# 100 MB lines. Usage: fuzz/mime/run.sh <build-dir> [seconds-each]
# The seed corpora under fuzz/mime/corpus are copied, never written.
set -eu
build=${1:?usage: run.sh <build-dir> [seconds-each]}
secs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-fuzz-mime.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

status=0
for name in base64 quotedprintable uudecode headerwords indexdate; do
    bin="$build/bin/fuzz_mime_$name"
    if [ ! -x "$bin" ]; then
        echo "missing $bin (configure with -DONDREL_BUILD_FUZZERS=ON, CC=clang CXX=clang++)" >&2
        exit 2
    fi
    mkdir -p "$work/$name"
    cp "$here/corpus/$name"/* "$work/$name/"
    echo "== fuzz_mime_$name: $secs s"
    if ! (cd "$work" && "$bin" -max_total_time="$secs" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
            -print_final_stats=1 "$work/$name" >"$work/$name.log" 2>&1); then
        status=1
        tail -40 "$work/$name.log"
    else
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$name.log" | tr '\n' ' '
        echo
    fi
done

# Lines of 100 MB: one base64 body without line ends, quoted-printable text
# with one soft break, a uuencode begin line followed by one long line, a
# header value of one unclosed encoded word, a date of 100 MB.
big="$work/big"
mkdir -p "$big"
python3 - "$big" <<'PY'
import sys, os
d = sys.argv[1]
n = 100 * 1024 * 1024
def w(name, data):
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
w("base64", b"QUJD" * (n // 4))
w("quotedprintable", b"=41" * (n // 6) + b"=\r\n" + b"x" * (n // 2))
w("uudecode", b"begin 644 big\r\nM" + b"!" * n + b"\r\n`\r\nend\r\n")
w("headerwords", b"Subject: =?utf-8?Q?" + b"=C3=A9" * (n // 6) + b"\r\n\r\n")
w("indexdate", b"7" * n)
PY
for name in base64 quotedprintable uudecode headerwords indexdate; do
    echo "== fuzz_mime_$name: one input with a 100 MB line"
    start=$(date +%s)
    if ! "$build/bin/fuzz_mime_$name" -timeout=600 -rss_limit_mb=8192 "$big/$name" >"$work/$name.big.log" 2>&1; then
        status=1
        tail -40 "$work/$name.big.log"
    else
        echo "   ok in $(( $(date +%s) - start )) s"
    fi
done
exit $status
