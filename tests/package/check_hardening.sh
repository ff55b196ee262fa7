#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Debian's hardening-check on the built program: PIE, stack protector, full RELRO (read-only
# relocations and immediate binding), control-flow protection; and no library search path of
# its own. Arguments: the program, the compiler that built it, and the program's own objects.
#
# Not asked of it: the fortify verdict, because the program's only memcpy/memmove calls are
# Qt's list growth, whose sizes are known only at run time, so hardening-check finds
# "only unprotected functions" although the code is built with _FORTIFY_SOURCE=3. The
# stack-clash verdict only ever says "unknown" for a program without stack frames larger than
# a page, and does not fail.
#
# The control-flow mark (x86's IBT and SHSTK, ARM's BTI and PAC) reaches the program only when
# every object linked into it has it, the C library's start files included. Debian 12's and
# Debian 13's start files lack it on x86-64, so that every program built there fails that
# verdict, Debian's own too. Where the start files carry the mark, hardening-check is asked for
# it; where they do not, the program's own objects must carry it, which shows the code was
# built with the protection.
set -euo pipefail
program=$1
compiler=$2
shift 2
objects=("$@")

fail() { echo "FAIL: $*"; exit 1; }
# hardening-check knows one verdict for each architecture's protection; the other never applies.
case "$(dpkg-architecture -qDEB_HOST_ARCH)" in
    amd64|i386) mark="x86 feature: IBT, SHSTK" own=--nocfprotection other=--nobranchprotection ;;
    arm64) mark="AArch64 feature: BTI, PAC" own=--nobranchprotection other=--nocfprotection ;;
    *) mark="" own="--nocfprotection --nobranchprotection" other="" ;;
esac
options=(--nofortify)
# Debian 12's hardening-check has no branch-protection verdict at all.
help=$(hardening-check --help 2>&1 || true)
grep -q -- --nobranchprotection <<<"$help" ||
    { own=${own//--nobranchprotection/}; other=${other//--nobranchprotection/}; }
# shellcheck disable=SC2206 # the options split at spaces
options+=($other)
marked() { readelf -n "$1" | grep -qF "Properties: $mark"; }
start_files_marked=true
for file in Scrt1.o crti.o crtn.o; do
    [ -n "$mark" ] && marked "$("$compiler" -print-file-name="$file")" || start_files_marked=false
done
if [ "$start_files_marked" = false ]; then
    # shellcheck disable=SC2206
    options+=($own)
    if [ -n "$mark" ]; then
        for object in "${objects[@]}"; do
            marked "$object" || fail "$object is built without control-flow protection"
        done
        echo "The C library's start files lack control-flow protection; ${#objects[@]} own objects have it"
    fi
fi
report=$(hardening-check "${options[@]}" "$program") || {
    echo "$report"
    fail "hardening-check ${options[*]}"
}
echo "$report"
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qF "$line" <<<"$report" || fail "$line"
done
# No library search path of its own: the loader finds Qt where the system keeps it and never
# tries the program's folder, or (through an empty entry) the current folder, first.
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "the program carries a library search path"
fi
echo "hardening: 1 passed, 0 failed"
