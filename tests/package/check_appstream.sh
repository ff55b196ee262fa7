#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metainfo validates both offline and online (an online check also fetches
# every address the file names, so none may point at nothing), and carries the content
# rating that a program showing a lit cigarette needs.
set -euo pipefail
metainfo=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
appstreamcli validate --no-net "$metainfo" || fail "offline validation"
appstreamcli validate "$metainfo" || fail "online validation"
rating=$(/usr/bin/python3 - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET

rating = ET.parse(sys.argv[1]).getroot().find("content_rating")
print(rating.get("type"), *(f"{a.get('id')}={a.text}" for a in rating.iter("content_attribute")))
PY
)
[ "$rating" = "oars-1.1 drugs-tobacco=mild" ] || fail "content rating is '$rating'"
echo "appstream: 1 passed, 0 failed"
