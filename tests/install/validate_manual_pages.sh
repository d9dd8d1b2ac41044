#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The manual pages as man shows them (the check that lintian makes): groff says nothing with
# every warning on, the Japanese page breaks its lines by groff's Japanese rules, both name
# every option that the program's --help lists and the three menu items, and the English page keeps
# a name for each menu item where man cannot show Japanese (LANG=C).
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
# Both menu items by their Japanese names, as the program shows them.
for page in "$2" "$3"; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  for item in 夏時間を反映する 昼と夜を表示する 時刻を比べる; do
    grep -qF "$item" <<<"$text" || fail "$page does not name the menu item $item"
  done
done
# Under LANG=C man renders with groff's ASCII device, which drops the Japanese: each item of the
# English page's menu (the line after each .TP there) must keep a reading that shows.
ascii=$(env -u LC_ALL -u LC_MESSAGES LANG=C MANWIDTH=80 man -l "$2" 2>/dev/null | tr -s ' \n' ' ')
tags=$(awk '/^\.SH /{menu = ($2 == "MENU")} menu && previous == ".TP" {print} {previous = $0}' "$2")
[ "$(wc -l <<<"$tags")" -ge 2 ] || fail "$2: fewer than two menu items"
while IFS= read -r tag; do
  # What the ASCII device keeps of the tag: its ASCII words, without the macro and the quotes.
  kept=$(LC_ALL=C sed -e 's/^\.[A-Z]* //' -e 's/[^ -~]//g' -e 's/"//g' <<<"$tag" | tr -s ' ')
  words=$(tr -d ' ' <<<"$kept")
  [ -n "$words" ] || fail "$2: the menu item '$tag' shows nothing under LANG=C"
  grep -qF -- "$(sed -e 's/^ //' -e 's/ $//' <<<"$kept")" <<<"$ascii" ||
    fail "$2: the menu item '$tag' is not shown under LANG=C"
done <<<"$tags"
echo "manual pages valid"
