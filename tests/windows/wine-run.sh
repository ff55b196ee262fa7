#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# Runs one Windows program under Wine, in a fresh Wine prefix of its own, and exits with the
# program's status. CTest runs the Windows build's tests through it
# (CMAKE_CROSSCOMPILING_EMULATOR). Wine's window driver needs an X display even for Qt's
# offscreen platform (Qt's event dispatcher owns a hidden window): a private Xvfb serves,
# on a display it picks itself. The prefix and the server are gone afterwards.
set -u

work=$(mktemp -d)
pids=()
cleanup() {
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# shellcheck source=../x11/xvfb.sh
. "$(dirname "$0")/../x11/xvfb.sh"
start_xvfb "$work"

export WINEPREFIX=$work/prefix
# Debian's Wine puts its server's socket in a folder of its own under TMPDIR (/tmp unless
# set) and leaves the folder behind: here it goes with the rest.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
export WINEDEBUG=-all
# Never offer to download Mono or Gecko while the prefix is made.
export WINEDLLOVERRIDES='mscoree,mshtml='
# Without a console, Qt writes test results and warnings to the Windows debug log; CTest
# reads them from the pipes.
export QT_FORCE_STDERR_LOGGING=1
# Qt's offscreen platform on Windows reads its fonts from one folder: the Japanese fonts
# the Linux tests use, through Wine's drive for the root folder.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ] && [ -z "${QT_QPA_FONTDIR:-}" ]; then
    export QT_QPA_FONTDIR='Z:\usr\share\fonts\opentype\ipafont-gothic'
fi
# Wine keeps the Unix QT_* variables from Windows programs (they are meant for the Linux
# Qt) and hands WINEQT_* to them as QT_*.
for name in $(compgen -e | grep '^QT_'); do
    export "WINE$name=${!name}"
done
# Making the prefix first keeps Wine's own notices out of the program's output. On a loaded
# machine wineboot now and then leaves a prefix without its system folder; it is made again.
for _ in 1 2 3; do
    wineboot -i >/dev/null 2>&1
    [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && break
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
done

wine "$@"
