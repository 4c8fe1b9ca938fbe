#!/usr/bin/env bash
# Builds the .deb, checks what it depends on and what it holds, unpacks it
# into a scratch root and starts the program from there under Xvfb.
#   tests/package.sh BUILD_DIR DESKTOP_ID
set -euo pipefail
build=$(cd "${1:?usage: package.sh BUILD_DIR DESKTOP_ID}" && pwd)
id=${2:?usage: package.sh BUILD_DIR DESKTOP_ID}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb") depends on: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libgmp10 qt6-qpa-plugins qt6-translations-l10n \
              fonts-arphic-uming fonts-baekmuk libxlsxwriter4; do
    grep -q "\b$needed\b" <<<"$depends" || fail "does not depend on $needed"
done
if grep -qE -- '-dev\b|cmake|g\+\+|libgtest|qt6-base-dev' <<<"$depends"; then
    fail "depends on a build package"
fi

# The package leaves the MIME database to the system's trigger; an install
# straight into a prefix builds the prefix's own, so that the type is known.
dpkg -c "$deb" | grep -q 'usr/share/mime/mime.cache' && fail "the package carries a MIME database"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
grep -q 'application/x-yuegong-plan:\*\.ygplan' "$work/prefix/share/mime/globs2" ||
    fail "an install into a prefix leaves the plan type unknown"

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/yuegong usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/mime/packages/$id.xml \
         usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
    [ -e "$root/$f" ] || fail "missing $f"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo does not validate"
# A file manager opens plan files with the program: the entry takes files and
# names the type, which the MIME package defines by extension and by content.
entry=$root/usr/share/applications/$id.desktop
grep -qx 'Exec=yuegong %F' "$entry" || fail "the desktop entry does not pass files"
grep -qx 'MimeType=application/x-yuegong-plan;' "$entry" || fail "the desktop entry names no plan type"
mime=$work/mime
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$mime/packages/"
update-mime-database "$mime" || fail "the MIME package does not build"
grep -qx 'application/x-yuegong-plan:\*\.ygplan' "$mime/globs" || fail "no *.ygplan glob"
grep -qx 'application/x-yuegong-plan application/json' "$mime/subclasses" ||
    fail "plan files are not JSON to the MIME database"
grep -qa 'application/x-yuegong-plan' "$mime/magic" || fail "no content rule for plan files"
bash "$here/smoke.sh" "$root/usr/bin/yuegong"
echo "package: installed program started and ended"
