#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A test session, with openbox, the session buses and the program running in it, leaves the
# home and cache folders it was started with as empty as it found them.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
outer=$(mktemp -d)
trap 'rm -rf "$outer"' EXIT
mkdir "$outer/home" "$outer/cache" "$outer/config"

fail() { echo "FAIL: $*" >&2; exit 1; }
HOME="$outer/home" XDG_CACHE_HOME="$outer/cache" XDG_CONFIG_HOME="$outer/config" \
    SORAVEL_X11_TIMEOUT=30 "$here/with-x-session.sh" bash -c '
        case "$HOME" in "$1"/*) echo "HOME is the outer one: $HOME"; exit 1;; esac
        [ -d "$XDG_CACHE_HOME" ] && [ -w "$HOME" ] || { echo "no private folders"; exit 1; }
        [ -e "$XDG_CACHE_HOME/openbox/openbox.log" ] ||
            { echo "no openbox log in the private cache"; exit 1; }
        timeout 3 "$2"
        [ $? -eq 124 ] || { echo "the program did not keep running"; exit 1; }' \
    bash "$outer" "$program" || fail "inside the session"
left=$(find "$outer" -mindepth 2)
[ -z "$left" ] || fail "written outside the session: $left"
echo "private home: 1 passed, 0 failed"
