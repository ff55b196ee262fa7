#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# Runs one command inside a private session for Wayland compositors, which the command
# starts itself (compositor.py): private home, cache, configuration and runtime folders, a
# private D-Bus session bus with the accessibility bus and no services to activate (no
# notification server: weston and a bare sway have none), no display of the caller's, and a
# network namespace of its own where the system allows one. Everything started here is ended
# on the way out, and the command is given a bounded time.
set -u

limit=${SORAVEL_WAYLAND_TIMEOUT:-150}
work=$(mktemp -d)
chmod 700 "$work"
cleanup() {
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# shellcheck source=../support/session-home.sh
. "$(dirname "$0")/../support/session-home.sh"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SWAYSOCK
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# The program's one-instance lock is an abstract socket of the network namespace: a
# namespace of its own keeps sessions side by side apart.
isolate=()
if unshare --net true 2>/dev/null; then
    isolate=(unshare --net)
fi

timeout --kill-after=5 "$limit" "${isolate[@]}" \
    dbus-run-session --config-file="$work/bus.conf" -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    sleep 0.5
    "$@"
    status=$?
    kill $launcher 2>/dev/null
    exit $status' bash "$@"
