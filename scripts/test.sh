#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Checks the C++ files' format, then builds Orvanta and runs the whole test suite headless
# (Qt's offscreen platform): in the normal build, then again with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every libFuzzer target. FUZZ_SECONDS sets the run per target (default 5).
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
jobs=$(nproc)

bash "$top/scripts/install-deps.sh"
echo "== Format (.clang-format) =="
bash "$top/scripts/check-format.sh"

bash "$top/scripts/build.sh" -DBUILD_TESTING=ON
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs")

echo "== Sanitizer build (build-asan) =="
cd "$top"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"
# LeakSanitizer's own tracer now and then crashes at a process's exit on a loaded machine
# ("Tracer caught signal 11"), with no report about the program; a test that fails again on
# its second run still fails the command. The asan preset sets intercept_tls_get_addr=0: with
# it on, this GCC's tracer read a thread's dynamic TLS block from a bogus range and crashed at
# every exit of tst_map_screens; off, the tracer only has fewer roots, so it can report more
# leaks, never fewer.
# The install and package tests build their own trees (not sanitized): once, above, is enough.
ctest --preset asan --parallel "$jobs" --repeat until-pass:2 --label-exclude 'install|package'

echo "== Fuzzing (build-fuzz), ${FUZZ_SECONDS:-5} s per target =="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs"
bash "$top/fuzz/run.sh" "${FUZZ_SECONDS:-5}" fuzz_numbers fuzz_zone_texts fuzz_settings_file fuzz_moments
