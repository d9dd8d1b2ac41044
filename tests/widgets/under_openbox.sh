#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Runs a test program on a headless X server under openbox, where popups, focus and window
# activation go through a real window manager, as on a user's desktop.
#   under_openbox.sh <test program> [arguments]
set -euo pipefail
if [ -z "${UNDER_OPENBOX_INNER:-}" ]; then
  export UNDER_OPENBOX_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
managing() { # the window manager's check window is there; it goes with the window manager
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
wm=
trap '[ -z "$wm" ] || { kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true; }' EXIT
# Managing once its check window is there: the root window's property alone can outlive a
# window manager that ended at its start, and a client would then wait for an activation
# that nobody makes. Now and then, with many servers starting at once, openbox finds the
# display closed just after the server named it and ends at once; a second start finds it
# open.
for _ in 1 2 3; do
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    kill -0 "$wm" 2>/dev/null || break
    managing && break
    sleep 0.1
  done
  if kill -0 "$wm" 2>/dev/null && managing; then break; fi
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=
done
[ -n "$wm" ] || { echo "openbox does not manage the display" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
kill -0 "$wm" 2>/dev/null || echo "openbox ended while the test ran" >&2
exit "$status"
