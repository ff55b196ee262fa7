# SPDX-License-Identifier: MIT
# Sourced by the package tests: make_deb BUILD makes the .deb of that build folder with CPack
# in a scratch folder, removed when the script exits, and sets $out (that folder) and $deb.
make_deb() {
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    cpack --config "$1/CPackConfig.cmake" -B "$out" >/dev/null
    deb=$(ls "$out"/soravel_*.deb)
}
