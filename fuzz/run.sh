#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Runs every libFuzzer target of the fuzz build for SECONDS each (default 5), starting from
# the seeds in fuzz/corpus/<target>/. New inputs go to a scratch corpus, never into the
# repository; a crashing input is kept in build-fuzz/fuzz/artifacts/ and fails the run.
# FUZZ_SEED fixes libFuzzer's seed (the test command's short runs use 1, so that a run on
# any machine walks the same inputs as the last one that passed); FUZZ_SEED=0 picks a new one.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${FUZZ_BUILD_DIR:-$top/build-fuzz}/fuzz
seconds=${1:-5}
seed=${FUZZ_SEED:-1}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(fuzz_numbers fuzz_zone_texts fuzz_settings_file fuzz_moments); fi

artifacts=$bin/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)  # before TMPDIR changes: it may grow large
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The settings target saves a file on every run; on a memory file system it runs faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  log=$scratch/$target.log
  if "$bin/$target" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$artifacts/$target-" "$scratch/$target" "$top/fuzz/corpus/$target" \
      >"$log" 2>&1; then
    echo "$target: $(grep -Eo '#[0-9]+' "$log" | tail -1 | tr -d '#') runs in ${seconds} s, no fault"
  else
    echo "$target: FAILED" >&2
    tail -n 60 "$log" >&2
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz/run.sh: FAILED: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
