#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, then configures and builds the program into ./build (or
# $BUILD_DIR), without the tests and benchmarks. Any arguments go to the configure step after
# that choice (scripts/test.sh passes -DBUILD_TESTING=ON).
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
