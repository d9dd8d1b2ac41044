#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# A whole round as a user makes it, on a real X server with a window manager that draws
# frames: first start, "OK", move the window, close it, then three restarts. Each start
# must put the window's outer frame exactly where the user left it.
#   round_trip.sh <orvanta binary>      (runs itself under xvfb-run with openbox)
set -euo pipefail
bin=$1
title="Orvanta Ver $("$bin" --version | cut -d' ' -f2)" # the main window's caption
if [ -z "${ROUND_TRIP_INNER:-}" ]; then
  export ROUND_TRIP_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"; kill $wm 2>/dev/null || true' EXIT
unset QT_QPA_PLATFORM
wm=

# shellcheck source=scripts/x11_windows.sh
. "$(dirname "$0")/../../scripts/x11_windows.sh"
# Until a condition holds, within a bound generous for a loaded machine: the message on failure.
until_true() { # message command...
  local message=$1; shift
  for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
  echo "$message" >&2; return 1
}
shown() { # title -> window id, as wait_for, with the same generous bound
  local id wanted=$1
  until_true "no window $1" eval 'id=$(xdotool search --onlyvisible --name "^$wanted\$" 2>/dev/null | head -1) && [ -n "$id" ]'
  echo "$id"
}
# The window manager frames a window once it manages it, and says so in its frame extents.
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; }
managing() { # the window manager's check window is there; it goes with the window manager
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
# Now and then, with many servers starting at once, openbox ends at its start; a second
# start manages.
for _ in 1 2 3; do
  openbox >"$XDG_CONFIG_HOME/openbox.log" 2>&1 & wm=$!
  until_true "openbox does not manage the display" eval 'managing || ! kill -0 $wm 2>/dev/null' 2>/dev/null || true
  managing && break
done
managing || { echo "openbox does not manage the display:" >&2; cat "$XDG_CONFIG_HOME/openbox.log" >&2; exit 1; }
frame_corner() { # client id -> outer corner of its frame, "x,y"
  xwininfo -id "$(frame_of "$1")" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x "," y}'
}
frame_box() { # client id -> "left top right bottom" of its frame, exclusive
  xwininfo -id "$(frame_of "$1")" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width/{w=$NF} /Height/{h=$NF} END{print x, y, x + w, y + h}'
}

"$bin" & app=$!
dialog=$(shown "初期設定")
xdotool windowactivate --sync "$dialog" key Return
main=$(shown "$title")
until_true "the main window is not framed" framed "$main"
# Where the user drags it: openbox puts the frame's corner where it is moved.
left=137,91
xdotool windowmove "$main" 137 91
until_true "the frame did not come to $left" eval '[ "$(frame_corner "$main")" = "$left" ]'
kill -TERM $app; wait $app
[ -n "${ROUND_TRIP_VERBOSE:-}" ] && cat "$XDG_CONFIG_HOME/orva/orva.ini" >&2
grep -q '^option47=true' "$XDG_CONFIG_HOME/orva/orva.ini"

for round in 1 2 3; do
  "$bin" & app=$!
  main=$(shown "$title")
  until_true "round $round: the main window is not framed" framed "$main"
  # Framed, the window may still be on its way to where the start put it.
  if ! until_true "round $round: frame not at $left" eval '[ "$(frame_corner "$main")" = "$left" ]'; then
    echo "round $round: frame at $(frame_corner "$main"), left at $left" >&2; kill $app; exit 1
  fi
  # Closed by the title bar's button this time, as the window manager sends it.
  xdotool windowactivate --sync "$main" key alt+F4
  wait $app
done
echo "frame stayed at $left over three restarts"

# Stored on a larger screen: the next start brings the whole frame back onto this one.
sed -i -e 's/^left=.*/left=18750/' -e 's/^top=.*/top=15000/' "$XDG_CONFIG_HOME/orva/orva.ini"
"$bin" & app=$!
main=$(shown "$title")
until_true "the main window is not framed" framed "$main"
on_screen() {
  read -r l t r b < <(frame_box "$main")
  [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1280 ] && [ "$b" -le 1024 ]
}
on_screen || until_true "the frame stays off the screen" on_screen || true
read -r l t r b < <(frame_box "$main")
xdotool windowactivate --sync "$main" key alt+F4
wait $app
if [ "$l" -lt 0 ] || [ "$t" -lt 0 ] || [ "$r" -gt 1280 ] || [ "$b" -gt 1024 ]; then
  echo "off-screen placement came back at $l,$t-$r,$b" >&2; exit 1
fi
echo "off-screen placement came back whole at $l,$t-$r,$b"
