#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The manual pages as man shows them (the check that lintian makes): groff says nothing with
# every warning on, the Japanese page breaks its lines by groff's Japanese rules, and both
# name every option that the program's --help lists.
#   validate_manual_pages.sh <orvanta binary> <English page> <Japanese page>
set -euo pipefail
bin=$1
fail() { echo "$*" >&2; exit 1; }
options=$("$bin" --help | grep -o -e '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "no options in --help"
for page in "$2" "$3"; do
  # lintian's way: man itself, UTF-8, every warning.
  errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$errors" ] || fail "$page: $errors"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  [ -z "$(grep -F '@' <<<"$text" | grep -v -e '@2x' || true)" ] || fail "$page: a placeholder left"
  for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$page does not name $option"
  done
done
# Without its rules groff cannot break a Japanese line: the page would run off the screen.
width=$(LC_ALL=C.UTF-8 MANWIDTH=60 man -E UTF-8 -l "$3" 2>/dev/null | LC_ALL=C.UTF-8 wc -L)
((width <= 60)) || fail "$3: a line $width columns wide at a width of 60"
echo "manual pages valid"
