#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Typing into the city dialog as a Japanese user does, with a real input method on in its
# kana mode: "5.75" typed into an offset box must arrive and be stored as typed, while the
# name box beside it still goes through the input method. Keys typed into a box that takes
# no typing (the main window's time boxes and popup lines, the locked clock zone) must show
# nothing there: no kana being composed, nothing committed.
#   under_input_method.sh <orvanta binary> ibus|fcitx5
# Runs itself under xvfb-run and a session bus of its own, with a private home, so that the
# user's own input method settings are neither read nor changed.
set -euo pipefail
bin=$1 im=$2
title="Orvanta Ver $("$bin" --version | cut -d' ' -f2)" # the main window's caption
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${UNDER_IM_INNER:-}" ]; then
  export UNDER_IM_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME/orva" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Services that the bus starts (dconf, which keeps the engine's settings) get the same home.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME \
  XDG_RUNTIME_DIR 2>/dev/null
unset QT_QPA_PLATFORM
# The engines are Python programs that run the python3 on the path; one of the user's own,
# without Debian's GObject bindings, would keep them from starting.
export PATH=/usr/bin:/bin:$PATH
unset LC_ALL
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then export LANG=ja_JP.UTF-8; else export LANG=C.UTF-8; fi

# shellcheck source=scripts/x11_windows.sh
. "$here/../../scripts/x11_windows.sh"
log=$home/im.log

case $im in
ibus)
  # Kana input from the first key: anthy starts in its Latin mode otherwise.
  gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0
  gsettings set org.freedesktop.ibus.general preload-engines "['anthy']"
  ibus-daemon --xim --replace --panel=disable >"$log" 2>&1 &
  pids+=($!)
  # The daemon lists the engines once it has asked each for its description.
  for _ in $(seq 300); do
    ibus list-engine 2>/dev/null | grep -qw anthy && break
    sleep 0.1
  done
  ibus engine anthy || true # sets it, yet answers 1 on Debian 12's ibus
  [ "$(ibus engine)" = anthy ] || { echo "ibus did not take anthy" >&2; exit 1; }
  export QT_IM_MODULE=ibus
  im_on() { :; }
  ;;
fcitx5)
  # Anthy as the input method of the only group, its state shared by every window, so that
  # once switched on in the name box it is still on in the offset box.
  mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
  printf '[Behavior]\nShareInputState=All\n' >"$XDG_CONFIG_HOME/fcitx5/config"
  printf '[General]\nInputMode=Hiragana\n' >"$XDG_CONFIG_HOME/fcitx5/conf/anthy.conf"
  fcitx5 --disable=wayland,notificationitem >"$log" 2>&1 &
  pids+=($!)
  # Asked without starting it: fcitx5-remote would have the bus start a second copy.
  for _ in $(seq 300); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null |
      grep -q 'boolean true' && break
    sleep 0.1
  done
  export QT_IM_MODULE=fcitx
  im_on() {
    fcitx5-remote -o
    sleep 0.3
  }
  ;;
*) echo "unknown input method $im" >&2; exit 2 ;;
esac

managing() { # the window manager's check window is there; it goes with the window manager
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
# Within a bound generous for a loaded machine. Now and then, with many servers starting at
# once, openbox ends at its start; a second start manages.
for _ in 1 2 3; do
  openbox >"$home/openbox.log" 2>&1 &
  wm=$!
  pids+=($wm)
  for _ in $(seq 200); do
    managing && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  managing && break
done
managing || { echo "openbox does not manage the display:" >&2; cat "$home/openbox.log" >&2; exit 1; }

ini=$XDG_CONFIG_HOME/orva/orva.ini
cat >"$ini" <<'INI'
[time]
option47=true
option48=true
tiiki1=5
tiiki2=1
tiiki3=1
tiiki4=1
tiiki5=1
tiiki6=1
tiiki7=1
tiiki8=1
tiiki9=6
pop1=3
pop2=2
pop3=2
text19=9
text20=東京
INI

"$bin" &
app=$!
pids+=($app)
main=$(wait_for "$title")
# Clicks go where the window stands once the window manager has framed and placed it; apart,
# so that a click into one window never lands on the other.
for _ in $(seq 200); do xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= ' && break; sleep 0.1; done
xdotool windowmove --sync "$main" 0 0
click() { # window x y, in the window's logical pixels
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}
click "$main" 832 512 # "設定"
dialog=$(wait_for "都市の選択")
xdotool windowmove --sync "$dialog" 0 600
xdotool windowactivate --sync "$dialog"
sleep 0.5

type_into() { # window x y text: click into the box there and type
  click "$1" "$2" "$3"
  xdotool type --delay 50 "$4"
}
commit() { # the kana typed so far, into the box; the input method answers over the bus
  sleep 0.5
  xdotool key Return
  sleep 1
}
# The name first, as the input method's kana, committed with Return; then the offset, with
# the input method still on. Positions are the design's twips / 15, at the boxes' centres.
# Slot 1: Text2, Text1, "入力" Command2.
click "$dialog" 72 161
im_on
type_into "$dialog" 72 161 toukyou
commit
type_into "$dialog" 32 161 5.75
click "$dialog" 112 136

failed=0
pixels() { # window, crop WxH+X+Y: a fingerprint of what the screen shows there
  import -window "$1" -crop "$2" +repage rgb:- 2>/dev/null | md5sum
}
untouched() { # what, window, x y of the box's centre, its crop: kana typed there show nothing
  local before during after
  click "$2" "$3" "$4"
  sleep 0.5
  before=$(pixels "$2" "$5")
  xdotool type --delay 80 kana
  sleep 1
  during=$(pixels "$2" "$5")
  xdotool key Return
  sleep 0.5
  after=$(pixels "$2" "$5")
  if [ "$before" != "$during" ] || [ "$before" != "$after" ]; then
    echo "$im: keys typed into $1 showed there" >&2
    failed=1
  fi
}
# With the input method on from the name box above: the main window's boxes. Slot 9 holds
# no city (its choice 6), so its time box stays empty from tick to tick; popup 1's top line
# changes only with its city, which no tick does.
xdotool windowactivate --sync "$main"
sleep 0.3
untouched "time box 9" "$main" 752 530 81x21+712+520
untouched "popup 1's top line" "$main" 112 52 129x25+48+40
xdotool windowactivate --sync "$dialog"
sleep 0.3
click "$dialog" 72 161 # back into slot 1's name box, the input method on there
# POPUP1: Text22, Text21, "入力" Command13.
type_into "$dialog" 752 113 rondon
commit
type_into "$dialog" 712 113 5.75
click "$dialog" 792 88
# The clock zone: locked, Text19 and Text20 take no typing; after "変更" (Command11) Text19
# takes the offset as typed, Text20 the kana; "OK" (Command12).
untouched "the locked clock zone's name" "$dialog" 656 233 81x18+592+224
untouched "the locked clock zone's offset" "$dialog" 576 233 33x18+560+224
type_into "$dialog" 576 233 7
click "$dialog" 584 256
for box in "656 233 toukyou" "576 233 5.75"; do
  read -r x y text <<<"$box"
  click "$dialog" "$x" "$y"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 50 "$text"
  if [ "$text" = toukyou ]; then commit; fi
done
click "$dialog" 648 256
sleep 0.5

expect() { # key value
  got=$(sed -n "s/^$1=//p" "$ini")
  if [ "$got" != "$2" ]; then
    echo "$im: $1 stored as '$got', typed '$2'" >&2
    failed=1
  fi
}
expect text1 5.75
expect text2 とうきょう
expect text21 5.75
expect text22 ろんどん
expect text19 5.75
expect text20 とうきょう
if [ $failed -ne 0 ]; then
  cat "$log" >&2
  exit 1
fi
echo "$im: offsets stored as typed, names through the input method, nothing in read-only boxes"
