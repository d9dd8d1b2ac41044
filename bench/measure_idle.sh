#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Whole-process idle cost of the running program: CPU time and wakeups (context switches of
# all its threads) over a stretch of seconds, on a headless X server, with the first-run
# configuration in a scratch config home, as the program's own settings store writes it
# (figures_config of a build with -DBUILD_TESTING=ON, in $BUILD_DIR or build/).
#   bash bench/measure_idle.sh [binary] [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
binary=${1:-$build/bin/orvanta}
seconds=${2:-60}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME=$home "$build/bench/figures_config" --first-run >/dev/null

# CPU nanoseconds and context switches, summed over the process's threads.
sample() {
  local pid=$1 ns=0 switches=0 t
  for t in /proc/"$pid"/task/*; do
    ns=$((ns + $(cut -d' ' -f1 "$t/schedstat")))
    switches=$((switches + $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")))
  done
  echo "$ns $switches"
}

# The wrapper shell tells its own process id and then becomes the program.
XDG_CONFIG_HOME=$home xvfb-run -a -s "-screen 0 1280x1024x24" \
  sh -c 'echo $$ > "$1"; exec "$2"' sh "$home/pid" "$binary" &
runner=$!
for _ in $(seq 50); do
  [ -s "$home/pid" ] && break
  sleep 0.2
done
[ -s "$home/pid" ] || { echo "the program did not start" >&2; kill "$runner"; exit 1; }
pid=$(cat "$home/pid")
sleep 5 # start-up is not idle
read -r ns0 sw0 < <(sample "$pid")
sleep "$seconds"
read -r ns1 sw1 < <(sample "$pid")
kill "$pid"
wait "$runner" || true

awk -v ns=$((ns1 - ns0)) -v sw=$((sw1 - sw0)) -v s="$seconds" 'BEGIN {
  printf "idle CPU %.4f %% of one core, %.2f wakeups per second, over %d s\n", ns / (s * 1e9) * 100, sw / s, s
}'
