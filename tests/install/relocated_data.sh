#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# A build configured with other install folders than bin/ and share/ (games/ and
# share/games/, as a distribution might ask), installed and then moved to another folder as
# a whole: the program must still find its maps and show one.
#   relocated_data.sh <source dir> <work dir>
set -euo pipefail
src=$1
work=$2
fail() { echo "$*" >&2; exit 1; }

if [ -z "${RELOCATED_INNER:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games >/dev/null
  cmake --build "$work/build" --parallel "$(nproc)" >/dev/null
  cmake --install "$work/build" --prefix "$work/first" >/dev/null
  mv "$work/first" "$work/moved"
  [ -x "$work/moved/games/orvanta" ] || fail "no program in games/"
  [ -f "$work/moved/share/games/orvanta/map1.jpg" ] || fail "no maps in share/games/orvanta/"
  [ ! -e "$work/moved/share/orvanta" ] || fail "share/orvanta/ laid out besides share/games/orvanta/"
  export RELOCATED_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# A later start (the first-run dialog confirmed) on map 1.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/orva"
printf '[time]\noption47=true\noption48=true\n' >"$XDG_CONFIG_HOME/orva/orva.ini"
unset QT_QPA_PLATFORM
# shellcheck source=scripts/x11_windows.sh
. "$src/scripts/x11_windows.sh"
title="Orvanta Ver $("$work/moved/games/orvanta" --version | cut -d' ' -f2)" # the main window's caption
"$work/moved/games/orvanta" & app=$!
trap 'kill $app 2>/dev/null || true' EXIT
main=$(wait_for "$title")
sleep 1
import -window "$main" "$work/window.png"
kill -TERM $app
wait $app || fail "the program ended with $?"
trap - EXIT
# The map is mostly sea, in the maps' sea colour; a window without its map shows none of it.
sea=$(convert "$work/window.png" -fuzz 6% -fill black +opaque 'rgb(135,206,250)' \
  -fill white -opaque 'rgb(135,206,250)' -colorspace gray -format '%[fx:mean]' info:)
awk -v sea="$sea" 'BEGIN { exit !(sea > 0.3) }' || fail "no map shown: $sea of the window is sea"
echo "moved install found its maps: $sea of the window is sea"
