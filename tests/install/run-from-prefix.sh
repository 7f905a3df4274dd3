#!/bin/bash
# usage: run-from-prefix.sh BUILD_DIR
# Installs the build into a scratch prefix, moves the prefix elsewhere, and
# starts the programs from their new place: the codec libraries come from the
# prefix's lib/ (run path $ORIGIN/../lib), the shipped files from its
# share/ondrel, and the desktop files are in their places and valid.
set -euo pipefail
build=$(cd "${1:?usage: run-from-prefix.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/first" > /dev/null
mv "$scratch/first" "$scratch/moved"
p=$scratch/moved
for f in bin/ondrel bin/ondrel-tool bin/hqx lib/libhqxcodec.so.4 lib/libfacecodec.so.4 \
         share/ondrel/strings.tsv share/ondrel/index.htm share/ondrel/welcome.msg \
         share/applications/org.ondrel.ondrel.desktop share/icons/hicolor/scalable/apps/org.ondrel.ondrel.svg \
         share/metainfo/org.ondrel.ondrel.metainfo.xml; do
    [ -e "$p/$f" ] || fail "the prefix has no $f"
done

# The libraries resolve inside the moved prefix, not in the build tree.
for prog in ondrel ondrel-tool hqx; do
    deps=$(ldd "$p/bin/$prog")
    ! grep -q "not found" <<< "$deps" || fail "$prog: $(grep 'not found' <<< "$deps")"
    ! grep -q "$build" <<< "$deps" || fail "$prog takes libraries from the build tree"
done
grep -q "libhqxcodec.so.4 => $p/bin/../lib/" <<< "$(ldd "$p/bin/ondrel")" || fail "ondrel does not take libhqxcodec from the prefix"

# ondrel-tool works (a coder round trip), and hqx over the installed library.
printf 'Hello from the moved prefix\n' > "$scratch/in.txt"
"$p/bin/ondrel-tool" code base64-encode "$scratch/in.txt" "$scratch/b64" || fail "ondrel-tool failed"
"$p/bin/ondrel-tool" code base64-decode "$scratch/b64" "$scratch/out.txt" || fail "ondrel-tool failed"
cmp -s "$scratch/in.txt" "$scratch/out.txt" || fail "ondrel-tool's round trip changed the file"
"$p/bin/hqx" -e "$scratch/in.txt" "$scratch/in.hqx" || fail "hqx -e failed"
"$p/bin/hqx" -d "$scratch/in.hqx" "$scratch/back.txt" || fail "hqx -d failed"
cmp -s "$scratch/in.txt" "$scratch/back.txt" || fail "hqx's round trip changed the file"

# The program starts from the moved prefix and finds its help in share/ondrel.
mkdir -m 0700 "$scratch/runtime"
out=$(cd "$scratch" && HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
      XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen ONDREL_EXIT_AFTER_START=1 \
      timeout 60 "$p/bin/ondrel" 2>&1) || fail "ondrel did not start from the moved prefix: $out"
grep -qF "help index $p/share/ondrel/index.htm" <<< "$out" || fail "ondrel did not find its help in the prefix: $out"

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$p/share/applications/org.ondrel.ondrel.desktop" || fail "the desktop entry is not valid"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --pedantic --no-net "$p/share/metainfo/org.ondrel.ondrel.metainfo.xml" > /dev/null ||
        fail "the metainfo is not valid: $(appstreamcli validate --pedantic --no-net "$p/share/metainfo/org.ondrel.ondrel.metainfo.xml" 2>&1)"
fi
echo "install: the moved prefix works"
