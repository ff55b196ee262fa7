#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows .zip that CPack makes from the build folder: its name carries the version, and
# it holds the program, the licence and the read-me side by side, nothing else.
set -euo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
zip="$out/Soravel-$version-win64.zip"
[ -f "$zip" ] || { echo "no $(basename "$zip") among: $(ls "$out")" >&2; exit 1; }
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="LICENSE.txt README.txt Soravel.exe "
[ "$listed" = "$expected" ] || { echo "the .zip holds: $listed, expected: $expected" >&2; exit 1; }
unzip -q "$zip" -d "$out/unpacked"
cmp "$out/unpacked/LICENSE.txt" "$(dirname "$0")/../../LICENSE"
# Its first line names the version as the program's version block writes it: 1.0.0 as 1.00.
IFS=. read -r major minor patch <<<"$version"
text=$(printf '%d.%02d' "$major" "$minor")
[ "$patch" = 0 ] || text="$text.$patch"
[ "$(head -n1 "$out/unpacked/README.txt")" = "SORAVEL $text for Windows"$'\r' ] ||
    { echo "README.txt begins: $(head -n1 "$out/unpacked/README.txt")" >&2; exit 1; }
grep -q 'Soravel.exe をダブルクリック' "$out/unpacked/README.txt"
grep -q 'Double-click Soravel.exe' "$out/unpacked/README.txt"
[ "$(head -c 2 "$out/unpacked/Soravel.exe")" = MZ ] || { echo "Soravel.exe is no program" >&2; exit 1; }
echo "$(basename "$zip"): $listed"
