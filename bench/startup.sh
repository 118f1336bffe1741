#!/usr/bin/env bash
# Start-up time: from launch to the first frame on screen, as whole processes. `brigfort --frames 1`
# opens its window, draws the first frame of the main menu and quits; beside it the floor, the
# minimal SDL2 program bench/sdl_minimal.cpp that opens a window, presents once and quits. The two
# run in turn, A B A B …, so that a drift of the machine's speed touches both; the script prints
# each one's median wall time and the median of the pairwise ratios (goal: at most 1.5). Each start
# gets a save folder of its own, as a first start has: a folder used again would count the starts
# and from the sixth on time the menu with the rating prompt up.
# Then a battle's headless start, `brigfort --headless --scene "Map 1" --frames 1` (goal: at most
# 15 ms), beside `brigfort --version`, which loads the same libraries and does nothing else.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default: build, 15 runs each after one warm-up)
#
# Needs a display: without $DISPLAY it starts Xvfb on a free display number for the runs.
set -euo pipefail

# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_setup RUNS 15 "$@"
runs=$count

# Seconds of one whole run, launch to exit.
seconds() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "startup.sh: '$*' failed" >&2; exit 1; }
    t1=$(date +%s%N)
    echo "$(( (t1 - t0) / 1000 ))"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { awk -v x="$1" 'BEGIN { printf "%.1f", x / 1000 }'; }

# A and B in turn, RUNS pairs after one warm-up each; sets ma, mb (medians, µs) and mr (median ratio).
pairs() {
    local -n runA=$1 runB=$2
    "${runA[@]}" >/dev/null
    "${runB[@]}" >/dev/null
    local a=() b=() r=() ta tb
    for _ in $(seq "$runs"); do
        ta=$("${runA[@]}")
        tb=$("${runB[@]}")
        a+=("$ta") b+=("$tb")
        r+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", x / y }')")
    done
    ma=$(printf '%s\n' "${a[@]}" | median)
    mb=$(printf '%s\n' "${b[@]}" | median)
    mr=$(printf '%s\n' "${r[@]}" | median)
}

# A fresh save folder for every start.
run_game() { local save; save=$(mktemp -d "$saves/run.XXXXXX"); seconds "$game" --frames 1 --save-dir "$save"; }
run_floor() { seconds "$floor"; }
run_battle() { seconds "$game" --headless --scene "Map 1" --frames 1; }
run_version() { seconds "$game" --version; }

first=(run_game) second=(run_floor)
pairs first second
printf 'brigfort --frames 1: median %s ms\nsdl_minimal:         median %s ms\nratio (median of %d pairs): %.2f (goal: at most 1.5)\n' \
    "$(ms "$ma")" "$(ms "$mb")" "$runs" "$mr"
first=(run_battle) second=(run_version)
pairs first second
printf 'brigfort --headless --scene "Map 1" --frames 1: median %s ms (goal: at most 15 ms)\nbrigfort --version:  median %s ms\nratio (median of %d pairs): %.2f\n' \
    "$(ms "$ma")" "$(ms "$mb")" "$runs" "$mr"
