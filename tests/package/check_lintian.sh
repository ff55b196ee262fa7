#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack and has Debian's lintian check it at its strictest: every tag,
# pedantic and informational ones included, fails the test.
set -euo pipefail
build=$1
# shellcheck source=make_deb.sh
. "$(dirname "$0")/make_deb.sh"
make_deb "$build"

status=0
tags=$(lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic \
    "$deb" 2>"$out/lintian.err") || status=$?
if [ -n "$tags" ] || [ "$status" -ne 0 ]; then
    echo "$tags"
    cat "$out/lintian.err" >&2
    echo "FAIL: lintian (exit status $status)" >&2
    exit 1
fi
echo "lintian: 1 passed, 0 failed"
