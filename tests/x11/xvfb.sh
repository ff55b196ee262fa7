# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a private X server: start_xvfb WORK starts Xvfb on a
# display it picks itself (from FIRST, 100 unless given), adds its process to the caller's
# pids array and exports DISPLAY. The caller's cleanup ends it.
#
# The display is named on the command line, not found with -displayfd: with -displayfd Xvfb
# writes no lock file (/tmp/.X<n>-lock), and a compositor's Xwayland in another network
# namespace, which cannot see this server's abstract socket, then takes the same number and
# replaces the socket file that the session's clients connect through. With a number of its
# own, Xvfb holds the lock that Xwayland and every other X server respect, and one that is
# taken makes it exit at once. The numbers start at 100, above those that compositors and
# desktops try first.
start_xvfb() {
    local work=$1 first=${2:-100} number pid
    for number in $(seq "$first" 199); do
        # A server that is still ending holds its sockets until it is gone, and takes its
        # socket file away as it goes, even one that a new server has made meanwhile: the
        # session's own clients, in a network namespace of their own, would then find no
        # server. A number with any socket of that name in this namespace is not free yet.
        if awk -v file="/tmp/.X11-unix/X$number" -v abstract="@/tmp/.X11-unix/X$number" \
            '$8 == file || $8 == abstract { held = 1 } END { exit !held }' \
            /proc/net/unix 2>/dev/null; then
            continue
        fi
        Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            # Ended (a zombie until it is waited for) when the number was taken.
            [[ $(awk '/^State:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) == [RSD] ]] ||
                break
            # The server that answers is this one when the lock names it.
            if [ "$({ tr -d ' \n' <"/tmp/.X$number-lock"; } 2>/dev/null)" = "$pid" ] &&
                xdpyinfo -display ":$number" >/dev/null 2>&1; then
                pids+=("$pid")
                export DISPLAY=":$number"
                return 0
            fi
            sleep 0.1
        done
        # Another server holds the number (it exited), or it did not answer in time.
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}
