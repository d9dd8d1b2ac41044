#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# desktop-file-validate on a desktop entry. Debian 12's validator (0.26) predates the
# entry format's version 1.5 and calls its SingleMainWindow key an unknown extension; that
# one line is let through, every other complaint fails.
#   validate_desktop_entry.sh <file.desktop>
set -euo pipefail
out=$(desktop-file-validate "$1" 2>&1) || true
rest=$(printf '%s\n' "$out" | grep -v -e '^$' \
  -e 'error: file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"$' \
  || true)
if [ -n "$rest" ]; then
  printf '%s\n' "$rest" >&2
  exit 1
fi
grep -qx 'SingleMainWindow=true' "$1"
