#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Renews every picture in docs/screenshots/: builds Orvanta, then runs it from a first start
# on a headless X server with a window manager that draws frames, as a user would.
# SCREENSHOT_DIR=<folder> writes them there instead, to look at without touching the repository.
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
title="Orvanta Ver $(sed -n 's/^project(orvanta VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")" # the main window's caption
out=${SCREENSHOT_DIR:-$top/docs/screenshots}

if [ -z "${SCREENSHOTS_INNER:-}" ]; then
  bash "$top/scripts/build.sh"
  mkdir -p "$out"
  export SCREENSHOTS_INNER=1
  # Room for the main window at twice the density too.
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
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
shoot_with_popups() { # client id, file: the window's frame as the screen shows it, menus included
  local geometry
  geometry=$(xwininfo -id "$(frame_of "$1")" | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d", w, h, x, y }')
  sleep 0.5
  import -window root -crop "$geometry" +repage "$out/$2"
  echo "wrote docs/screenshots/$2"
}

"$build/bin/orvanta" & app=$!
dialog=$(wait_for "初期設定")
xdotool windowmove "$dialog" 40 40
shoot "$dialog" first-run.png
xdotool windowactivate --sync "$dialog" key Return

main=$(wait_for "$title")
xdotool windowmove "$main" 20 20
sleep 1.2 # the first tick fills the times
shoot "$main" main-window.png

# The context menu, where a right click on the map opens it.
xdotool mousemove --window "$main" 330 230 click 3
shoot_with_popups "$main" context-menu.png
xdotool key Escape

# Day and night from the same menu, its second item, by keyboard.
xdotool mousemove --window "$main" 430 300 click 3
sleep 0.5
xdotool key Down Down Return
shoot "$main" main-window-daylight.png
xdotool mousemove --window "$main" 430 300 click 3
sleep 0.5
xdotool key Down Down Return # back off, as a first start has it

# "設定" (Command2), at 12120, 7560 twips in the window, 735 x 255 twips.
xdotool mousemove --window "$main" 832 512 click 1
cities=$(wait_for "都市の選択")
xdotool windowmove "$cities" 20 20
shoot "$cities" city-dialog.png

# The world's cities under slot 1's name box as the user types: its custom city (Option5),
# then the name (Text2).
xdotool mousemove --window "$cities" 24 134 click 1
xdotool mousemove --window "$cities" 88 161 click 1
sleep 0.3
xdotool type --delay 120 "でんばー"
shoot_with_popups "$cities" city-completion.png
xdotool key Escape # the list closes, the dialog stays

xdotool windowactivate --sync "$main" key alt+F4
wait $app

# The same window on a screen of twice the density, and the same piece of its map (Japan and
# its neighbours) at 1x blown up and at 2x, side by side.
QT_SCALE_FACTOR=2 "$build/bin/orvanta" & app=$!
main=$(wait_for "$title")
xdotool windowmove "$main" 0 0
sleep 1.2
shoot "$main" main-window-2x.png
import -window "$main" "$XDG_CONFIG_HOME/2x.png"
xdotool windowactivate --sync "$main" key alt+F4
wait $app
"$build/bin/orvanta" & app=$!
main=$(wait_for "$title")
sleep 1.2
import -window "$main" "$XDG_CONFIG_HOME/1x.png"
xdotool windowactivate --sync "$main" key alt+F4
wait $app
convert \( "$XDG_CONFIG_HOME/1x.png" -crop 200x130+320+150 +repage -filter point -resize 200% \) \
  \( "$XDG_CONFIG_HOME/2x.png" -crop 400x260+640+300 +repage -gravity west -splice 8x0 \) \
  -background white +append "$out/map-1x-2x.png"
echo "wrote docs/screenshots/map-1x-2x.png"
