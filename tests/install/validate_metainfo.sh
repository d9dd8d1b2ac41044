#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The AppStream metainfo as software centres take it: appstreamcli's pedantic validation
# passes, and every screenshot is a picture that the repository holds (under the homepage,
# at its path in the source tree).
#   validate_metainfo.sh <metainfo.xml> <source dir>
set -euo pipefail
metainfo=$1
src=$2
appstreamcli validate --pedantic --no-net "$metainfo"
home=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
[ -n "$home" ] || { echo "no homepage" >&2; exit 1; }
mapfile -t images < <(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
((${#images[@]})) || { echo "no screenshots" >&2; exit 1; }
for url in "${images[@]}"; do
  case $url in
    "$home"*) ;;
    *) echo "screenshot $url is not under $home" >&2; exit 1 ;;
  esac
  file=$src/${url#"$home"}
  [ -f "$file" ] || { echo "screenshot $url: no ${url#"$home"} in the repository" >&2; exit 1; }
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    { echo "screenshot ${url#"$home"} is no PNG picture" >&2; exit 1; }
done
grep -q '<update_contact>[^<]*@[^<]*</update_contact>' "$metainfo" ||
  { echo "no update_contact address" >&2; exit 1; }
echo "metainfo valid, ${#images[@]} screenshots in the repository"
