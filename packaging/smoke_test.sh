#!/bin/sh
# Builds the Debian package of a build tree, unpacks it into a scratch root (no
# installation on the machine) and checks that what it holds works: the file
# layout, "vantry-crypt selftest", and the desktop program showing its main window.
#   packaging/smoke_test.sh <build dir>
set -eu

build=$(cd "${1:?usage: smoke_test.sh <build dir>}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

fail() {
    echo "smoke test: $*" >&2
    exit 1
}

cmake --build "$build" --target vantry vantry-crypt -- -j2 >/dev/null || fail "the programs do not build"
(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
}
package=$(ls "$scratch"/out/vantry_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "no package was made"

depends=$(dpkg-deb -f "$package" Depends)
case "$depends" in
*libqt6widgets6*) ;;
*) fail "the package's dependencies miss the Qt libraries: $depends" ;;
esac

root="$scratch/root"
dpkg -x "$package" "$root"
for path in bin/vantry bin/vantry-crypt share/applications/vantry.desktop \
    share/icons/hicolor/16x16/apps/vantry.png share/icons/hicolor/256x256/apps/vantry.png \
    share/icons/hicolor/scalable/apps/vantry.svg share/vantry/Picture/Pic_001.jpg \
    share/doc/vantry/help/index.html; do
    [ -e "$root/usr/$path" ] || fail "the package lacks /usr/$path"
done

"$root/usr/bin/vantry-crypt" selftest >"$scratch/selftest.log" 2>&1 || {
    cat "$scratch/selftest.log" >&2
    fail "vantry-crypt selftest failed"
}

# A home of its own, so the first start lays out its folders there.
home="$scratch/home"
mkdir -p "$home/Documents" "$scratch/runtime"
chmod 700 "$scratch/runtime"
shown=$(HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen VANTRY_EXIT_AFTER_SHOW=1 \
    timeout 60 "$root/usr/bin/vantry" 2>"$scratch/vantry.log") || {
    cat "$scratch/vantry.log" >&2
    fail "the installed program did not show its main window"
}
[ "$shown" = "shown: Vantry" ] || fail "unexpected start: $shown"
[ -d "$home/Documents/Vantry/EncryptFilesFolder" ] || fail "the first start laid out no folders"
echo "smoke test: $(basename "$package") passed"
