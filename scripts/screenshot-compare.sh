#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Renews docs/screenshots/compare.png: the main window comparing one moment across the
# cities, with the night over the map at that moment and the slots marked by their local
# hours, on a headless X server under openbox, as screenshots.sh takes the others.
# SCREENSHOT_DIR=<folder> writes there instead; COMPARE_DARK=1 runs under qt6ct's dark colour
# scheme and COMPARE_SCALE=2 at twice the density, to look at without touching the repository.
set -Eeuo pipefail
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
title="Orvanta Ver $(sed -n 's/^project(orvanta VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")"
out=${SCREENSHOT_DIR:-$top/docs/screenshots}
name=${COMPARE_NAME:-compare.png}

if [ -z "${SCREENSHOTS_INNER:-}" ]; then
  [ -x "$build/bin/orvanta" ] || bash "$top/scripts/build.sh"
  mkdir -p "$out"
  export SCREENSHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

export XDG_CONFIG_HOME=$(mktemp -d)
export TZ=Asia/Tokyo
unset QT_QPA_PLATFORM
# A configured user: the first run's cities, the real zone rules and the night shown.
mkdir -p "$XDG_CONFIG_HOME/orva"
{
  echo '[time]'
  for k in 1 2 3 4 5 6 7 8 9; do echo "tiiki$k=1"; done
  printf 'pop1=2\npop2=2\npop3=2\ntext19=9\ntext20=東京\noption47=true\noption48=true\n'
  printf '[orvanta]\nrealzones=true\ndaylight=true\n'
} >"$XDG_CONFIG_HOME/orva/orva.ini"
if [ -n "${COMPARE_DARK:-}" ]; then
  mkdir -p "$XDG_CONFIG_HOME/qt6ct"
  printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
  export QT_QPA_PLATFORMTHEME=qt6ct
fi
[ -z "${COMPARE_SCALE:-}" ] || export QT_SCALE_FACTOR=$COMPARE_SCALE
openbox >/dev/null 2>&1 & wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT
sleep 0.5

# shellcheck source=scripts/x11_windows.sh
. "$top/scripts/x11_windows.sh"

"$build/bin/orvanta" & app=$!
main=$(wait_for "$title")
xdotool windowmove "$main" 20 20
sleep 1.2
# "時刻を比べる", the menu's third item, by keyboard: the time box takes the focus.
xdotool windowactivate --sync "$main" key shift+F10
sleep 0.5
xdotool key Down Down Down Return
sleep 0.3
# Tuesday 5 January 2027, 10:00 in Tokyo: the working day there, night in Europe and America.
xdotool key ctrl+a
xdotool type --delay 60 "2027-01-05 10:00"
xdotool key Return
sleep 0.3
# Away from the strip and the slots, so that no tooltip stands over them.
xdotool mousemove --window "$main" 600 300
sleep 1.2
import -window "$(frame_of "$main")" "$out/$name"
echo "wrote $out/$name"
xdotool windowactivate --sync "$main" key Escape alt+F4
wait $app
