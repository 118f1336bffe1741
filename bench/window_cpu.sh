#!/usr/bin/env bash
# CPU share and peak memory of the windowed game at 30 frames a second under Xvfb: the main menu,
# stage 5 and stage 80, each with SDL's software renderer (--software) and with the default one,
# for SECONDS of frames each, as whole processes (user + system time over wall time, peak resident
# memory). Beside them, the floor: bench/sdl_minimal presenting cleared frames at the same pace
# with the same renderer. Goal for the software renderer: at most 5 % of a core and at most 40 MiB
# on every stage. Each run starts with a fresh save folder (no rating prompt).
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS]      (default: build, 10 seconds a run)
#
# Needs /usr/bin/time; without $DISPLAY it starts Xvfb on a free display number for the runs.
set -euo pipefail

[[ -x /usr/bin/time ]] || { echo "window_cpu.sh: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_setup SECONDS 10 "$@"
secs=$count

frames=$((30 * secs))
# One whole run: prints "CPU% PEAK_MIB".
measure() {
    local out
    out=$(mktemp "$saves/time.XXXXXX")
    /usr/bin/time -o "$out" -f '%U %S %e %M' "$@" >/dev/null 2>&1 || { echo "window_cpu.sh: '$*' failed" >&2; exit 1; }
    awk '{ printf "%.1f %.1f\n", ($1 + $2) / ($3 > 0 ? $3 : 1) * 100, $4 / 1024 }' "$out"
}
row() {  # label, then the command
    local label=$1
    shift
    read -r cpu mib < <(measure "$@")
    printf '%-34s %6s %% of a core  %6s MiB peak\n' "$label" "$cpu" "$mib"
}

for renderer in software default; do
    flag=()
    [[ $renderer == software ]] && flag=(--software)
    echo "$renderer renderer, $secs s at 30 frames a second:"
    row "  sdl_minimal (the floor)" "$floor" "${flag[@]}" --frames "$frames"
    for scene in Menu "Map 5" "Map 80"; do
        save=$(mktemp -d "$saves/run.XXXXXX")
        row "  brigfort --scene \"$scene\"" "$game" "${flag[@]}" --scene "$scene" --frames "$frames" --save-dir "$save"
    done
done
echo "goal: with the software renderer at most 5 % of a core and at most 40 MiB on every stage"
