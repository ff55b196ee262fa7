# SPDX-License-Identifier: MIT
# Sourced by the package tests: appstream_check ARGS... runs `appstreamcli ARGS...` (validate
# of one metainfo file, validate-tree of an installed tree) and succeeds when the validator
# passes the metainfo, or when its only complaint is the missing homepage.
#
# SORAVEL has no homepage. AppStream 1.0 (Debian 13) warns about every component without one
# and fails it for that warning alone; 0.16 (Debian 12) does not ask for one. An invented
# address would lead nowhere, and the online check would even fetch it: that one warning, and
# no other, is let through.
appstream_homepage_warning="W: org.soravel.Soravel:~: url-homepage-missing"
appstream_check() {
    local report status=0
    report=$(appstreamcli "$@" --no-color 2>&1) || status=$?
    echo "$report"
    [ "$status" -eq 0 ] && return 0
    local complaints
    complaints=$(grep -E '^ *[EW]: ' <<<"$report" | sed 's/^ *//')
    [ "$complaints" = "$appstream_homepage_warning" ]
}
