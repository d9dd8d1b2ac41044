#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Runs a test program on a headless X server that says Xft.dpi 192, as a desktop on a screen
# of twice the usual density does; Qt takes its device pixel ratio of 2 from that.
#   under_x11_192dpi.sh <test program> [arguments]
set -euo pipefail
if [ -z "${X11_192DPI_INNER:-}" ]; then
  export X11_192DPI_INNER=1
  # -noreset: the server would drop the root window's resources when xprop disconnects.
  exec xvfb-run -a -s "-noreset -screen 0 2560x2048x24" "$0" "$@"
fi
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192
"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR
exec "$@"
