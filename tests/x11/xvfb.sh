# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a private X server: start_xvfb WORK starts Xvfb on a
# display it picks itself, adds its process to the caller's pids array and exports DISPLAY.
# The caller's cleanup ends it.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || {
        echo "Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    }
    export DISPLAY=":$(head -n1 "$work/display")"
}
