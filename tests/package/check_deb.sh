#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack and checks its contents and its dependencies.
set -euo pipefail
build=$1
version=$2
# shellcheck source=make_deb.sh
. "$(dirname "$0")/make_deb.sh"
make_deb "$build"

fail() { echo "FAIL: $*" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/soravel \
            ./usr/share/applications/org.soravel.Soravel.desktop \
            ./usr/share/metainfo/org.soravel.Soravel.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/soravel.png \
            ./usr/share/icons/hicolor/256x256/apps/soravel.png \
            ./usr/share/icons/hicolor/scalable/apps/soravel.svg \
            ./usr/share/doc/soravel/copyright \
            ./usr/share/doc/soravel/changelog.gz \
            ./usr/share/man/man1/soravel.1.gz \
            ./usr/share/man/ja/man1/soravel.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "missing $path"
done
# Nothing of the build or the tests slips in.
if grep -E 'test_|draw_assets|\.a$|/include/' <<<"$contents"; then fail "stray files"; fi

depends=$(dpkg-deb -f "$deb" Depends)
# The libraries go by this release's package names (Debian 13's Qt is libqt6core6t64 and so
# on): the packages that hold them here, libcanberra's included, which is opened at run time.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libraries=()
for library in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libQt6DBus.so.6 libcanberra.so.0; do
    owner=$(dpkg-query -S "/usr/lib/$multiarch/$library") || fail "no package holds $library"
    libraries+=("${owner%%:*}")
done
for package in "${libraries[@]}" qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n \
               libcanberra-pulse sound-theme-freedesktop; do
    grep -qE "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Qt's Wayland plugin comes with a default install, the same name on each release.
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = qt6-wayland ] || fail "Recommends is not qt6-wayland: $recommends"
! grep -qE "(^|, )qt6-wayland( |,|\$)" <<<"$depends" || fail "qt6-wayland is a hard dependency"
[ "$(dpkg-deb -f "$deb" Package)" = soravel ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
description="abstinence timer and cigarette cost simulator (Japanese)
 SORAVEL counts down a chosen number of minutes of abstinence from smoking,
 next to the time of day, and works out what cigarettes cost over a period.
 Its interface is Japanese."
[ "$(dpkg-deb -f "$deb" Description)" = "$description" ] ||
    fail "description: $(dpkg-deb -f "$deb" Description)"
# The installed program finds Qt where the system keeps it, with no search path of its own.
dpkg-deb -x "$deb" "$out/root"
! readelf -d "$out/root/usr/bin/soravel" | grep -E '\((RPATH|RUNPATH)\)' ||
    fail "the packaged program carries a library search path"
# A package of another version than the program's is refused, and none is made.
other=$(mktemp -d)
if cpack --config "$build/CPackConfig.cmake" -B "$other" -R 99.0.0 >"$other/log" 2>&1 ||
    ! grep -q "program is version $version, not 99.0.0" "$other/log" ||
    ls "$other"/*.deb >/dev/null 2>&1; then
    cat "$other/log" >&2
    rm -rf "$other"
    fail "cpack -R 99.0.0 made a package or did not say why not"
fi
rm -rf "$other"
echo "deb package: 1 passed, 0 failed"
