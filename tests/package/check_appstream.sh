#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metainfo validates both offline and online (an online check also fetches
# every address the file names, so none may point at nothing), and carries the content
# rating that a program showing a lit cigarette needs. The developer is named in the form that
# AppStream 1.0 asks for (<developer id><name>), which 0.16 accepts without knowing it.
set -euo pipefail
metainfo=$1
# shellcheck source=appstream.sh
. "$(dirname "$0")/appstream.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
appstream_check validate --no-net "$metainfo" || fail "offline validation"
appstream_check validate "$metainfo" || fail "online validation"
facts=$(/usr/bin/python3 - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
rating = root.find("content_rating")
print(rating.get("type"), *(f"{a.get('id')}={a.text}" for a in rating.iter("content_attribute")))
# Debian 12's validator does not know the current form, so it would not notice the old one.
print(*(f"{d.get('id')}: {d.findtext('name')}" for d in root.iter("developer")),
      *(f"old form: {d.text}" for d in root.iter("developer_name")), sep="; ")
PY
)
{ read -r rating; read -r developer; } <<<"$facts"
[ "$rating" = "oars-1.1 drugs-tobacco=mild" ] || fail "content rating is '$rating'"
[ "$developer" = "org.soravel: The SORAVEL developers" ] || fail "developer is '$developer'"
echo "appstream: 1 passed, 0 failed"
