#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# A desktop entry as Debian's own tools take it: desktop-file-validate says nothing at all
# (no error, no warning, no hint) and desktop-file-install accepts it. The entry says that
# the program keeps one window with GNOME's key: Debian 12's validator (0.26) predates the
# format's SingleMainWindow and refuses it.
#   validate_desktop_entry.sh <file.desktop>
set -euo pipefail
out=$(desktop-file-validate "$1" 2>&1) || { printf '%s\n' "$out" >&2; exit 1; }
if [ -n "$out" ]; then
  printf '%s\n' "$out" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
desktop-file-install --dir="$scratch" "$1"
[ -f "$scratch/$(basename "$1")" ]
grep -qx 'X-GNOME-SingleWindow=true' "$1"
