#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Renews every picture in docs/screenshots/: builds Orvanta, then runs it from a first start
# on a headless X server with a window manager that draws frames, as a user would.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=$top/docs/screenshots

if [ -z "${SCREENSHOTS_INNER:-}" ]; then
  bash "$top/scripts/build.sh"
  mkdir -p "$out"
  export SCREENSHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

export XDG_CONFIG_HOME=$(mktemp -d) # a first start, whatever this machine has stored
# The computer clock of our users, which keeps the first start's clock zone 9: the times shown
# are then true, and the night side over the map agrees with them.
export TZ=Asia/Tokyo
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 & wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT
sleep 0.5

# shellcheck source=scripts/x11_windows.sh
. "$top/scripts/x11_windows.sh"
shoot() { # client id, file: the window with its frame
  local frame
  frame=$(frame_of "$1")
  sleep 0.5
  import -window "$frame" "$out/$2"
  echo "wrote docs/screenshots/$2"
}

"$build/bin/orvanta" & app=$!
dialog=$(wait_for "初期設定")
xdotool windowmove "$dialog" 40 40
shoot "$dialog" first-run.png
xdotool windowactivate --sync "$dialog" key Return

main=$(wait_for "Orvanta Ver 1.70")
xdotool windowmove "$main" 20 20
sleep 1.2 # the first tick fills the times
shoot "$main" main-window.png

# Day and night from the context menu: a right click on the map, then its item by keyboard.
xdotool mousemove --window "$main" 430 300 click 3
sleep 0.5
import -window root -crop 1000x700+0+0 "$out/context-menu.png"
echo "wrote docs/screenshots/context-menu.png"
xdotool key Down Return
shoot "$main" main-window-daylight.png
xdotool mousemove --window "$main" 430 300 click 3
sleep 0.5
xdotool key Down Return # back off, as a first start has it

# "設定" (Command2), at 12120, 7560 twips in the window, 735 x 255 twips.
xdotool mousemove --window "$main" 832 512 click 1
cities=$(wait_for "都市の選択")
xdotool windowmove "$cities" 20 20
shoot "$cities" city-dialog.png

xdotool windowactivate --sync "$main" key alt+F4
wait $app
