#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# make-locales.sh FOLDER NAME...: compiles the locales the tests run in (ja_JP.UTF-8,
# ja_JP.eucJP, ...) from the sources of Debian's `locales` package into FOLDER, for LOCPATH, so
# that the tests need no locale of the system's and change none. A locale already there is
# kept.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
    [ -e "$folder/$name/LC_CTYPE" ] && continue
    charmap=${name#*.}
    [ "$charmap" = eucJP ] && charmap=EUC-JP
    # Into a folder of its own first: a run cut short leaves no half-made locale behind.
    rm -rf "$folder/$name.new"
    # A warning about the source makes localedef end with 1, the locale made all the same.
    localedef --no-archive -i "${name%%.*}" -f "$charmap" "$folder/$name.new" ||
        [ -e "$folder/$name.new/LC_CTYPE" ]
    mv "$folder/$name.new" "$folder/$name"
done
