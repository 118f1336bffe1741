#!/usr/bin/env bash
# CPU share and peak memory of the windowed game at 30 frames a second under Xvfb, entered the way a
# player enters it: the main menu left alone, and a battle of stage 85 reached through the menu's
# play button and the level picker, the autoplay player driving, each with SDL's software renderer
# (--software) and with the default choice, as whole processes (user + system time over wall time,
# peak resident memory). Beside them, the floor: bench/sdl_minimal presenting cleared frames at the
# same pace with the same renderer. Goal for the software renderer: the battle at most 3 % of a core
# and at most 40 MiB; for the default choice at most 5 % of a core.
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS]      (default: build, 60 seconds of battle a run)
#
# The menu runs 10 seconds (or SECONDS when fewer). Each run starts with a fresh save folder in
# which every stage is open (no rating prompt). Needs /usr/bin/time; without $DISPLAY it starts Xvfb
# on a free display number for the runs.
set -euo pipefail

[[ -x /usr/bin/time ]] || { echo "window_cpu.sh: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_setup SECONDS 60 "$@"
secs=$count
menu_secs=$((secs < 10 ? secs : 10))
stage=85
# The menu's play button at frame 2, the stage's button of the level picker at frame 5, and the
# battle's own HUD shown in the log once it runs.
enter=6
script="$saves/enter.txt"
printf '2 press PlayButton\n5 press Level %d\n%d dump\n' "$stage" $((enter + 30)) >"$script"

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
    printf '%-44s %6s %% of a core  %6s MiB peak\n' "$label" "$cpu" "$mib"
}
fresh_save() {
    local save
    save=$(mktemp -d "$saves/run.XXXXXX")
    printf '{"ints":{"level picked":%d,"level unlock":%d},"strings":{}}\n' "$stage" "$stage" >"$save/progress.json"
    echo "$save"
}

for renderer in software auto; do
    flag=(--renderer "$renderer")
    floor_flag=()
    [[ $renderer == software ]] && floor_flag=(--software)
    echo "$renderer renderer, at 30 frames a second:"
    row "  sdl_minimal (a bare window), $secs s" "$floor" "${floor_flag[@]}" --frames $((30 * secs))
    save=$(fresh_save)
    row "  the menu, $menu_secs s" "$game" "${flag[@]}" --mute --scene Menu --frames $((30 * menu_secs)) --save-dir "$save"
    save=$(fresh_save)
    row "  stage $stage through the menu, autoplay, $secs s" "$game" "${flag[@]}" --mute --autoplay --scene Menu --input "$script" \
        --frames $((enter + 30 * secs)) --save-dir "$save" --log "$save/log"
    # The run counts only if the battle was reached and never paused (another window taking the focus).
    grep -q '"name":"Stage",.*"text":"'"$stage"'"' "$save/log" || { echo "window_cpu.sh: the battle of stage $stage was not reached" >&2; exit 1; }
    if grep -q 'OnPause!True' "$save/log"; then echo "window_cpu.sh: the battle was paused (the window lost the focus)" >&2; exit 1; fi
done
echo "goal: the battle with the software renderer at most 3 % of a core and at most 40 MiB; with the default choice at most 5 %"
