#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack and has Debian's lintian check it at its strictest: every tag,
# pedantic and informational ones included, fails the test.
set -euo pipefail
build=$1
here=$(dirname "$0")
# shellcheck source=make_deb.sh
. "$here/make_deb.sh"
# shellcheck source=appstream.sh
. "$here/appstream.sh"
make_deb "$build"

status=0
# lintian leaves a cache file of the ELF files it read in TMPDIR: here it goes with $out.
mkdir "$out/tmp"
tags=$(TMPDIR=$out/tmp lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic \
    "$deb" 2>"$out/lintian.err") || status=$?
# lintian reports the metainfo as failing whenever appstreamcli does: on Debian 13 for the
# missing homepage alone (see appstream.sh). That tag passes when the validator, run on the
# package's files as lintian runs it, has no other complaint.
if [ "$tags" = 'W: soravel: appstream-metadata-validation-failed Problems reported by "appstreamcli validate-tree".' ]; then
    dpkg-deb -x "$deb" "$out/root"
    if appstream_check validate-tree --no-net "$out/root"; then
        tags=
        status=0
    fi
fi
if [ -n "$tags" ] || [ "$status" -ne 0 ]; then
    echo "$tags"
    cat "$out/lintian.err" >&2
    echo "FAIL: lintian (exit status $status)" >&2
    exit 1
fi
echo "lintian: 1 passed, 0 failed"
