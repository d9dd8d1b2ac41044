#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, then configures and builds the program into ./build (or
# $BUILD_DIR), without the tests and benchmarks. Any arguments go to the configure step after
# that choice (scripts/test.sh passes -DBUILD_TESTING=ON).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
