#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Builds Orvanta and starts it.
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bash "$top/scripts/build.sh"
exec "$build/bin/orvanta"
