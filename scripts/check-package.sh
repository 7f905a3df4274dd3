#!/usr/bin/env bash
# usage: scripts/check-package.sh [BUILD_DIR]
# Builds the Debian package of a built tree (cpack -G DEB, into
# BUILD_DIR/package; never committed) and checks it: the control data and its
# library dependencies (dpkg-deb --info), the file list (dpkg-deb --contents),
# stripped programs, and a start of the programs unpacked from it.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
fail() { echo "package: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

rm -rf "$build/package"
(cd "$build" && cpack -G DEB > "$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$build"/package/ondrel_*.deb 2> /dev/null | head -n 1)
[ -f "$deb" ] || fail "cpack made no package"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

info=$(dpkg-deb --info "$deb")
for field in "Package: ondrel" "Version: " "Architecture: " "Section: mail" "Maintainer: " "Description: "; do
    grep -q "^ $field" <<< "$info" || fail "the control data has no \"$field\""
done
depends=$(sed -n 's/^ Depends: //p' <<< "$info")
# The dependencies come from the programs' libraries (dpkg-shlibdeps).
for lib in libqt6core6 libqt6widgets6 libqt6network6 libqt6multimedia6 libcompfaceg1 libc6; do
    grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
echo "package: Depends: $depends"

contents=$(dpkg-deb --contents "$deb")
for f in usr/bin/ondrel usr/bin/ondrel-tool usr/bin/hqx usr/lib/libhqxcodec.so.4 usr/lib/libfacecodec.so.4 \
         usr/share/ondrel/strings.tsv usr/share/ondrel/index.htm usr/share/ondrel/welcome.msg \
         usr/share/applications/org.ondrel.ondrel.desktop usr/share/icons/hicolor/scalable/apps/org.ondrel.ondrel.svg \
         usr/share/metainfo/org.ondrel.ondrel.metainfo.xml; do
    grep -q " \./$f\( \|$\)" <<< "$contents" || fail "the package lacks /$f"
done
! grep -qE ' \./usr/(include|lib/cmake)|tst_|bench|fuzz' <<< "$contents" || fail "the package holds build or test files"

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/root"
for prog in ondrel ondrel-tool hqx; do
    file -L "$unpacked/root/usr/bin/$prog" | grep -q ", stripped" || fail "$prog is not stripped"
done
file -L "$unpacked/root/usr/lib/libhqxcodec.so.4" | grep -q ", stripped" || fail "libhqxcodec is not stripped"

# The unpacked programs start, with their libraries and shipped files from the package.
u=$unpacked/root/usr
"$u/bin/ondrel-tool" help > /dev/null || fail "the unpacked ondrel-tool does not run"
printf 'package check\n' > "$unpacked/in.txt"
"$u/bin/hqx" -e "$unpacked/in.txt" "$unpacked/in.hqx" || fail "the unpacked hqx does not run"
! ldd "$u/bin/ondrel" | grep -q "not found\|$build" || fail "ondrel's libraries: $(ldd "$u/bin/ondrel" | grep "not found\|$build")"
mkdir -m 0700 "$unpacked/runtime"
out=$(cd "$unpacked" && HOME=$unpacked XDG_CONFIG_HOME=$unpacked/config XDG_DATA_HOME=$unpacked/data \
      XDG_RUNTIME_DIR=$unpacked/runtime QT_QPA_PLATFORM=offscreen ONDREL_EXIT_AFTER_START=1 \
      timeout 60 "$u/bin/ondrel" 2>&1) || fail "the unpacked program did not start: $out"
grep -qF "help index $u/share/ondrel/index.htm" <<< "$out" || fail "the unpacked program did not find its help: $out"
echo "package: checked"
