#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The files written by hand that name the program's version name the project's own: the
# manual pages' title lines, the changelog's newest entry and the AppStream file's newest
# release. A new version that is not written into all of them fails here.
set -euo pipefail
source=$1
version=$2
failures=0
expect() { # WHAT FOUND
    if [ "$2" != "$version" ]; then
        echo "FAIL: $1 names version \"$2\", the project is $version" >&2
        failures=$((failures + 1))
    fi
}
for page in soravel.1 soravel.ja.1; do
    expect "docs/man/$page" "$(sed -n 's/^\.TH SORAVEL 1 "[^"]*" "SORAVEL \([^"]*\)".*/\1/p' \
        "$source/docs/man/$page")"
done
expect "docs/changelog" "$(sed -n '1s/^soravel (\([^)]*\)).*/\1/p' "$source/docs/changelog")"
expect "the AppStream file" "$(grep -o -m1 '<release version="[^"]*"' \
    "$source/app/desktop/org.soravel.Soravel.metainfo.xml" | cut -d'"' -f2)"
[ "$failures" -eq 0 ] || exit 1
echo "version $version: manual pages, changelog and AppStream file agree"
