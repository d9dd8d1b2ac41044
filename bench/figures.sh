#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The program's whole figures beside the floor (bench_floor, a bare Qt Widgets window with 27
# line edits updated once a second), in one run under Xvfb with openbox, the program once as
# configured and once more with the night side shaded over the map ("day and night"):
#   - start-up: exec to the main window mapped (median of STARTS runs, after one warm-up);
#   - proportional memory (Pss, /proc/PID/smaps_rollup) 60 s after start, and the private part
#     of it, which does not depend on what else shares the libraries;
#   - CPU (utime+stime, /proc/PID/stat) and context switches (voluntary+nonvoluntary over
#     all threads, /proc/PID/task/*/status) over the IDLE_SECONDS (default 60) that follow.
# A second copy of the program idles beside them with "夏時間を反映する" on ([orvanta]
# realzones=true, in a config home of its own), so that both reckonings share one run.
# The program starts from a full stored configuration in a scratch XDG_CONFIG_HOME, so your own
# settings are never read or written. Takes about three and a half minutes.
# Usage: bench/figures.sh   (STARTS=15 SETTLE_SECONDS=60 IDLE_SECONDS=60 by default)
# On a screen of twice the density, where the program shows the 2x maps:
#   QT_SCALE_FACTOR=2 SCREEN=2560x2048x24 bench/figures.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
starts=${STARTS:-15}
idle=${IDLE_SECONDS:-60}
settle=${SETTLE_SECONDS:-60}
program_title="Orvanta Ver $(sed -n 's/^project(orvanta VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")"
floor_title="Orvanta floor"

if [ -z "${ORVANTA_FIGURES_INSIDE:-}" ]; then
  bash "$top/scripts/build.sh" -DBUILD_TESTING=ON >/dev/null
  export ORVANTA_FIGURES_INSIDE=1
  exec xvfb-run -a -s "-screen 0 ${SCREEN:-1280x1024x24}" bash "$0" "$@"
fi

scratch=$(mktemp -d)
log=$scratch/programs.log
pids=()
cleanup() {
  local status=$?
  # A window that never showed (the first-run dialog instead of the main window, say) ends
  # the run; what map_watch and the programs said is the only clue.
  if ((status != 0)) && [ -s "$log" ]; then tail -n 20 "$log" >&2; fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
daylight_home=$scratch/config-daylight
mkdir -p "$XDG_CONFIG_HOME" "$daylight_home" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

openbox --sm-disable >>"$log" 2>&1 &
pids+=($!)
sleep 1

config=$("$build/bench/figures_config")
pristine=$scratch/settings.pristine
cp "$config" "$pristine"
daylight_config=$(XDG_CONFIG_HOME=$daylight_home "$build/bench/figures_config" --daylight)
daylight_pristine=$scratch/settings-daylight.pristine
cp "$daylight_config" "$daylight_pristine"

# start TITLE COMMAND: prints "<ms> <pid>" once the window is mapped.
start() {
  local title=$1
  shift
  "$build/bench/map_watch" "$title" 30 "$@" 2>>"$log"
}
stop() {
  kill "$1" 2>/dev/null || true
  while [ -e "/proc/$1" ]; do sleep 0.05; done
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Start-up, the programs and the floor taking turns; the first round only warms the caches.
: >"$scratch/program.ms"
: >"$scratch/daylight.ms"
: >"$scratch/floor.ms"
for ((i = 0; i <= starts; i++)); do
  cp "$pristine" "$config"
  read -r ms pid < <(start "$program_title" "$build/bin/orvanta")
  stop "$pid"
  ((i > 0)) && echo "$ms" >>"$scratch/program.ms"
  cp "$daylight_pristine" "$daylight_config"
  read -r ms pid < <(XDG_CONFIG_HOME=$daylight_home start "$program_title" "$build/bin/orvanta")
  stop "$pid"
  ((i > 0)) && echo "$ms" >>"$scratch/daylight.ms"
  read -r ms pid < <(start "$floor_title" "$build/bench/bench_floor")
  stop "$pid"
  ((i > 0)) && echo "$ms" >>"$scratch/floor.ms"
done

# pss PID: kB; cpu PID: clock ticks of user and system time; switches PID: all threads.
pss() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
private() { awk '/^Private_(Clean|Dirty):/ { n += $2 } END { print n }' "/proc/$1/smaps_rollup"; }
cpu() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
main_switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
threads() { ls "/proc/$1/task" | wc -l; }

# All three idle side by side, each started afresh.
cp "$pristine" "$config"
real_home=$scratch/config-real
mkdir -p "$real_home/$(basename "$(dirname "$config")")"
real_config=$real_home/$(basename "$(dirname "$config")")/$(basename "$config")
cp "$pristine" "$real_config"
printf '\n[orvanta]\nrealzones=true\n' >>"$real_config"
read -r _ program < <(start "$program_title" "$build/bin/orvanta")
pids+=("$program")
read -r _ real < <(start "$program_title" env XDG_CONFIG_HOME="$real_home" "$build/bin/orvanta")
pids+=("$real")
cp "$daylight_pristine" "$daylight_config"
read -r _ daylight < <(XDG_CONFIG_HOME=$daylight_home start "$program_title" "$build/bin/orvanta")
pids+=("$daylight")
read -r _ floor < <(start "$floor_title" "$build/bench/bench_floor")
pids+=("$floor")
sleep "$settle"
declare -A pss0 priv0 cpu0 sw0 msw0
for p in "$program" "$real" "$daylight" "$floor"; do
  pss0[$p]=$(pss "$p") priv0[$p]=$(private "$p") cpu0[$p]=$(cpu "$p") sw0[$p]=$(switches "$p") msw0[$p]=$(main_switches "$p")
done
sleep "$idle"
tick=$(getconf CLK_TCK)

declare -A ms_of pss_of priv_of cpu_of sw_of
measure() { # pid startup-file
  local p=$1
  if [ "$2" = - ]; then ms_of[$p]="—"; else ms_of[$p]=$(median <"$2"); fi
  pss_of[$p]=$(awk -v k="${pss0[$p]}" 'BEGIN { printf "%.1f", k / 1024 }')
  priv_of[$p]=$(awk -v k="${priv0[$p]}" 'BEGIN { printf "%.1f", k / 1024 }')
  cpu_of[$p]=$(awk -v d=$(($(cpu "$p") - ${cpu0[$p]})) -v t="$tick" -v i="$idle" 'BEGIN { printf "%.4f", 100 * d / t / i }')
  sw_of[$p]=$(awk -v d=$(($(switches "$p") - ${sw0[$p]})) -v i="$idle" 'BEGIN { printf "%.0f", d * 60 / i }')
  msw_of[$p]=$(awk -v d=$(($(main_switches "$p") - ${msw0[$p]})) -v i="$idle" 'BEGIN { printf "%.0f", d * 60 / i }')
}
declare -A msw_of
measure "$program" "$scratch/program.ms"
measure "$real" - # its start-up is not measured apart
measure "$daylight" "$scratch/daylight.ms"
measure "$floor" "$scratch/floor.ms"
row() { # name pid
  local p=$2
  echo "| $1 | ${ms_of[$p]} | ${pss_of[$p]} | ${priv_of[$p]} | ${cpu_of[$p]} | ${sw_of[$p]} (${msw_of[$p]}) | $(threads "$p") |"
}

echo "Figures of $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "Start-up: median of $starts starts; memory ${settle} s after start; CPU and switches over the next ${idle} s (CPU resolution $((1000 / tick)) ms, $(awk -v t="$tick" -v i="$idle" 'BEGIN { printf "%.4f", 100 / t / i }') % here)."
echo
echo "| Program | Start-up (ms) | Pss (MB) | Private (MB) | Idle CPU (% of a core) | Context switches / min (main thread) | Threads |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: |"
row orvanta "$program"
row "orvanta, 夏時間を反映する" "$real"
row "orvanta, day and night" "$daylight"
row floor "$floor"
echo
verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo MISSED; fi; }
p=$program f=$floor
echo "| Target | Figure | |"
echo "| --- | ---: | --- |"
echo "| start-up at most 1.3 x the floor's | $(awk -v a="${ms_of[$p]}" -v b="${ms_of[$f]}" 'BEGIN { printf "%.2f x", a / b }') | $(verdict "${ms_of[$p]} <= 1.3 * ${ms_of[$f]}") |"
echo "| idle CPU at most 0.05 % of a core | ${cpu_of[$p]} % | $(verdict "${cpu_of[$p]} <= 0.05") |"
echo "| the same with 夏時間を反映する | ${cpu_of[$real]} % | $(verdict "${cpu_of[$real]} <= 0.05") |"
echo "| at most 65 context switches a minute | ${sw_of[$p]} | $(verdict "${sw_of[$p]} <= 65") |"
d=$daylight
echo "| day and night: start-up at most 1.3 x the floor's | $(awk -v a="${ms_of[$d]}" -v b="${ms_of[$f]}" 'BEGIN { printf "%.2f x", a / b }') | $(verdict "${ms_of[$d]} <= 1.3 * ${ms_of[$f]}") |"
cpu_gap=$(awk -v a="${cpu_of[$d]}" -v b="${cpu_of[$p]}" 'BEGIN { g = a - b; print (g < 0 ? -g : g) }')
echo "| day and night: idle CPU within 0.01 % of a core of it off | $(awk -v a="${cpu_of[$d]}" -v b="${cpu_of[$p]}" 'BEGIN { printf "%+.4f %%", a - b }') | $(verdict "$cpu_gap <= 0.01") |"
echo "| Pss at most the floor's + 3 MB | $(awk -v a="${pss_of[$p]}" -v b="${pss_of[$f]}" 'BEGIN { printf "%+.1f MB", a - b }') | $(verdict "${pss_of[$p]} <= ${pss_of[$f]} + 3") |"
echo
echo "Start-up runs (ms), program: $(tr '\n' ' ' <"$scratch/program.ms")"
echo "Start-up runs (ms), day and night: $(tr '\n' ' ' <"$scratch/daylight.ms")"
echo "Start-up runs (ms), floor:   $(tr '\n' ' ' <"$scratch/floor.ms")"
