#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb, installs it with apt as a user would, checks that the installed program is
# the one just built, and starts it once under Xvfb. It changes the machine, so only CI runs it
# (tools/test with CI=true).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=make_deb.sh
. "$here/make_deb.sh"
make_deb "$build"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Every build carries the same version: without --reinstall, apt keeps a package of that
# version that is already installed, and the test would try an older build.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --reinstall "$deb" >/dev/null
dpkg-deb -x "$deb" "$out/contents"
cmp /usr/bin/soravel "$out/contents/usr/bin/soravel" ||
    { echo "FAIL: /usr/bin/soravel is not the program in $(basename "$deb")" >&2; exit 1; }
"$here/../x11/with-x-session.sh" /usr/bin/python3 "$here/../x11/test_main_window.py" /usr/bin/soravel
