#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the commands of one section of README.md as a reader would: the first `sh` block after
# the heading "## SECTION", in the folder given (a copy of the tree), in one shell that stops
# at the first failing command. As root, a leading `sudo` is left out, as the README says, and
# where apt asks whether to go on, the answer is yes.
set -euo pipefail
section=$1
folder=$2
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
block=$(awk -v heading="## $section" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^```sh$/ { taking = 1; next }
    taking && /^```$/ { exit }
    taking { print }' "$readme")
[ -n "$block" ] || { echo "readme_steps: no sh block under \"## $section\"" >&2; exit 2; }
[ "$(id -u)" -ne 0 ] || block=$(sed 's/^sudo //' <<<"$block")
cd "$folder"
echo "README, $section:"
sed 's/^/    /' <<<"$block"
bash -euxo pipefail -c "$block" < <(yes)
