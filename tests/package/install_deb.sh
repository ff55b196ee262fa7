#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb, installs it with apt as a user would, and starts the installed program
# once under Xvfb. It changes the machine, so only CI runs it (tools/test with CI=true).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "$out"/soravel_*.deb >/dev/null
[ -x /usr/bin/soravel ] || { echo "FAIL: /usr/bin/soravel not installed" >&2; exit 1; }
"$here/../x11/with-x-session.sh" /usr/bin/python3 "$here/../x11/test_main_window.py" /usr/bin/soravel
