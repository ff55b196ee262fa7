#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Debian's hardening-check on the built program: PIE, stack protector, full RELRO (read-only
# relocations and immediate binding); and no library search path of its own.
#
# Not asked of it: the fortify verdict, because the program's only memcpy/memmove calls are
# Qt's list growth, whose sizes are known only at run time, so hardening-check finds
# "only unprotected functions" although the code is built with _FORTIFY_SOURCE=3; and the
# control-flow verdict, which Debian 12's own start files already fail (the stack-clash one only
# ever says "unknown" for a program without large stack frames, and does not fail).
set -euo pipefail
program=$1
report=$(hardening-check --nofortify --nocfprotection "$program") || {
    echo "$report"
    echo "FAIL: hardening-check"
    exit 1
}
echo "$report"
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qF "$line" <<<"$report" || { echo "FAIL: $line"; exit 1; }
done
# No library search path of its own: the loader finds Qt where the system keeps it and never
# tries the program's folder, or (through an empty entry) the current folder, first.
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    echo "FAIL: the program carries a library search path"
    exit 1
fi
echo "hardening: 1 passed, 0 failed"
