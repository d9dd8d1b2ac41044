#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Runs a test program as a Wayland client of a headless weston of its own, where windows get
# Qt's own title bar (weston draws none for them).
#   under_weston.sh <test program> [arguments]
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=wayland-orvanta-test
weston --backend=headless-backend.so --socket="$socket" --no-config --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null || true; rm -rf "$runtime"' EXIT
# Serving once its socket is there, within a bound generous for a loaded machine.
for _ in $(seq 300); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston (package weston) made no socket" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# In the sanitizer build: the few protocol objects that Qt's Wayland plugin leaves at exit are
# suppressed by that plugin's frame (scripts/lsan.supp), which the fast unwinder loses inside
# libwayland-client, built without frame pointers.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0; fi
status=0
"$@" || status=$?
exit "$status"
