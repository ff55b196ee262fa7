#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a desktop gets: the program, a
# valid desktop entry and AppStream file, and the icons at their sizes in the hicolor theme.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=appstream.sh
. "$(dirname "$0")/appstream.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/soravel" ] || fail "no bin/soravel"
desktop="$prefix/share/applications/org.soravel.Soravel.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
appstream_check validate --no-net "$prefix/share/metainfo/org.soravel.Soravel.metainfo.xml" ||
    fail "AppStream metainfo"
grep -qx 'Name=SORAVEL' "$desktop" || fail "Name"
grep -q '^Comment\[ja\]=' "$desktop" || fail "Japanese comment"
grep -qx 'Categories=Utility;Clock;' "$desktop" || fail "categories"
grep -qx 'StartupWMClass=soravel' "$desktop" || fail "StartupWMClass"
grep -qx 'Icon=soravel' "$desktop" || fail "Icon"
[ -s "$prefix/share/doc/soravel/copyright" ] || fail "copyright"
for page in man1/soravel.1:soravel.1 ja/man1/soravel.1:soravel.ja.1; do
    gzip -dc "$prefix/share/man/${page%%:*}.gz" | cmp -s - "$source/docs/man/${page#*:}" ||
        fail "manual page ${page%%:*}"
done
gzip -dc "$prefix/share/doc/soravel/changelog.gz" | cmp -s - "$source/docs/changelog" ||
    fail "changelog"
for size in 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/soravel.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    # Width and height from the PNG header.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "${size}px icon is ${w}x${h}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/soravel.svg" || fail "SVG icon"
cmp -s "$source/assets/icons/soravel.svg" "$prefix/share/icons/hicolor/scalable/apps/soravel.svg" ||
    fail "installed SVG differs from assets/"
echo "install layout: 1 passed, 0 failed"
