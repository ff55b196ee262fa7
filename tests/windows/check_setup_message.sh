#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the "windows" preset's cross build says when its Qt or its compiler is missing: one
# line naming the command to run, and no trace of CMake's insides.
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME EXPECTED-LINE ENV...: configures in a folder of its own with that environment.
expect() {
    local name=$1 expected=$2
    shift 2
    local out="$work/$name.log"
    if env "$@" cmake -S "$source" -B "$work/$name" -G Ninja \
        --toolchain "$source/cmake/windows.toolchain.cmake" >"$out" 2>&1; then
        echo "$name: configuring succeeded" >&2
        failures=$((failures + 1))
        return
    fi
    local said
    said=$(grep -c 'run tools/' "$out")
    if [ "$said" != 1 ] || ! grep -qxF "   $expected" "$out" || grep -q 'Call Stack' "$out"; then
        echo "$name: expected the one line \"$expected\", got:" >&2
        cat "$out" >&2
        failures=$((failures + 1))
    fi
}

# Past the compiler's check only where the compiler is installed.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    key=$(sha256sum <"$source/tools/qt-windows.flags" | cut -c1-12)
    mkdir -p "$work/cache"
    expect no_qt "No Qt 6.4.2 for Windows in $work/cache/soravel/qt-6.4.2-win64-$key: run tools/build-qt-windows" \
        XDG_CACHE_HOME="$work/cache" SORAVEL_QT_WINDOWS=

    mkdir -p "$work/qt-6.5/lib/cmake/Qt6"
    echo 'set(PACKAGE_VERSION "6.5.0")' >"$work/qt-6.5/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake"
    expect other_qt "$work/qt-6.5 holds Qt 6.5.0, not 6.4.2: run tools/build-qt-windows" \
        SORAVEL_QT_WINDOWS="$work/qt-6.5"
fi

mkdir -p "$work/bin"
ln -s "$(command -v cmake)" "$work/bin/cmake"
ln -s "$(command -v ninja)" "$work/bin/ninja"
expect no_compiler "MinGW-w64 (x86_64-w64-mingw32-g++-posix) is not installed: run tools/install-deps.sh windows" \
    PATH="$work/bin"

exit $((failures > 0))
