#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# Runs one command inside a private desktop session: Xvfb on a display it picks itself,
# openbox as the window manager, a private D-Bus session bus with the accessibility bus,
# and private home, cache, configuration and runtime folders. Everything started here is
# ended on the way out, and the command is given a bounded time.
set -u

limit=${SORAVEL_X11_TIMEOUT:-150}
work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 0.2
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# shellcheck source=../support/session-home.sh
. "$(dirname "$0")/../support/session-home.sh"

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
# A display that its window manager cannot open (seen once in a hundred sessions started
# side by side on two cores) is given up for the next number, with what both printed.
first=100
managed=
for _ in 1 2 3; do
    start_xvfb "$work" "$first"
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && managed=1 &&
            break
        sleep 0.1
    done
    [ -n "$managed" ] && break
    echo "openbox did not start on $DISPLAY:" >&2
    cat "$work/openbox.log" "$work/xvfb.log" >&2
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    pids=()
    first=$((${DISPLAY#:} + 1))
done
[ -n "$managed" ] || exit 1

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM

# The program's one-instance lock is a name in the network namespace (an abstract socket),
# the same for all of one user's sessions, and a file in the user's runtime folder,
# /run/user/UID, whatever the environment says: each session gets a network namespace and
# a runtime folder of its own where the system allows them, so that sessions side by side,
# and the user's own running program, are not taken for another instance. The X server is
# reached through its socket file. Where the system has no /run/user, a /run of the
# session's own holds it.
isolate=()
if unshare --net --mount true 2>/dev/null; then
    # shellcheck disable=SC2016
    isolate=(unshare --net --mount bash -c '
        if [ -d /run/user ]; then
            mount -t tmpfs -o mode=0755,nosuid,nodev soravel-run /run/user
        else
            mount -t tmpfs -o mode=0755,nosuid,nodev soravel-run /run && mkdir /run/user
        fi && mkdir -m 0700 "/run/user/$(id -u)" || exit 1
        exec "$@"' bash)
fi

timeout --kill-after=5 "$limit" "${isolate[@]}" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    sleep 0.5
    "$@"
    status=$?
    kill $launcher 2>/dev/null
    exit $status' bash "$@"
