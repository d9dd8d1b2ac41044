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
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true' EXIT
# The window manager is ready once it has taken the root window's redirect.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.1
done
export QT_QPA_PLATFORM=xcb
"$@"
