# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Finding the program's windows on an X server with a window manager, for the scripts that
# drive it as a user would. Sourced, not run.

wait_for() { # title -> window id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window $1" >&2; return 1
}
frame_of() { # client id -> the window manager's frame window around it
  xwininfo -id "$1" -tree | awk '/Parent window id/{print $4}'
}
