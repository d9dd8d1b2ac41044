#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The maps are the same from every build machine: the map tool run again under a font
# configuration unlike the build's (another face for every family, full hinting, subpixel
# order, no antialiasing, the autohinter) must write the build's pictures byte for byte.
#   maps_reproducible.sh <map tool> <land.json> <label font file> <the build's data folder>
set -euo pipefail
tool=$1
land=$2
font=$3
built=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ipa=$(fc-list -f '%{file}\n' :family=IPAGothic | head -1)
[ -n "$ipa" ] || { echo "no IPAGothic face to stand for another machine's fonts" >&2; exit 1; }
mkdir -p "$scratch/cache" "$scratch/out"
cat >"$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$(dirname "$ipa")</dir>
  <cachedir>$scratch/cache</cachedir>
  <match target="pattern">
    <edit name="family" mode="prepend" binding="strong"><string>IPAGothic</string></edit>
  </match>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
CONF
FONTCONFIG_FILE=$scratch/fonts.conf QT_QPA_PLATFORM=offscreen "$tool" "$land" "$font" "$scratch/out"
n=0
for m in 1 2 3 4; do
  for f in "map$m.jpg" "map$m@2x.jpg"; do
    cmp "$built/$f" "$scratch/out/$f" || { echo "$f differs under another font configuration" >&2; exit 1; }
    n=$((n + 1))
  done
done
echo "$n map pictures the same byte for byte"
