#!/usr/bin/env bash
# All 85 stages played headless by the autoplay player (seed 1) in ONE process, through the game's
# own screens as a player goes (--campaign 1-85: the menu, the level picker, each battle, its
# results screen and on to the next stage), timed against the battles' game time: game time over
# wall time. Beside it, in the same run, its baseline: the same binary playing the 85 stages the old
# way, one process a stage (each entering through the menu and the level picker, ended at its
# result line), and with BASELINE an older build the same old way. With JOBS above 1 the old way is
# also timed spread over JOBS processes at once. Goal: the one process at least 4000 times faster
# than real time. A battle lasts up to three minutes of game time.
#
# The save folders are in memory (/dev/shm) where the machine has it, on both sides: the progress
# is saved a few times a stage, and a disk's flush would be timed instead of the game.
#
#     bash bench/campaign_autoplay.sh [BINARY] [JOBS] [BASELINE]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/brigfort}"
jobs="${2:-$(nproc)}"
baseline="${3:-}"
goal=4000
if [ ! -x "$bin" ]; then
  echo "campaign_autoplay: no game binary at $bin; build it first (cmake --build build)" >&2
  exit 2
fi
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
  echo "campaign_autoplay: no baseline binary at $baseline" >&2
  exit 2
fi
scratch=""
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
out="$(mktemp -d ${scratch:+-p "$scratch"})"
trap 'rm -rf "$out"' EXIT

# A save folder in which every stage is open, the level picked being the first to play.
save_for() {
  mkdir -p "$1"
  printf '{"ints":{"level picked":%d,"level unlock":85},"strings":{}}\n' "$2" >"$1/progress.json"
}
# The game time of the battles in a log: the sum of the autoplay player's result lines.
game_time() { grep -a 'Autoplay result' "$1" | sed -E 's/.*time=([0-9.]+).*/\1/' | awk '{ s += $1 } END { printf "%.1f", s }'; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }

# The old way, one stage: its result line appended to the log; the process is ended at it.
play() {
  local bin="$1" n="$2" dir="$out/old/$2"
  save_for "$dir" "$n"
  printf '2 press PlayButton\n5 press Level %d\n' "$n" >"$dir/input.txt"
  "$bin" --headless --autoplay --scene Menu --input "$dir/input.txt" --frames 5440 --seed 1 --save-dir "$dir" 2>/dev/null |
    grep -a -m1 'Autoplay result' >"$dir/result" || true
  [ -s "$dir/result" ] || echo "Autoplay result: stage=$n won=0 time=180.0" >"$dir/result"
}
export -f play save_for
export out
# The old way, the 85 stages one after another: prints "WALL GAME".
old_way() {
  local start wall
  rm -rf "$out/old"
  start="$(now)"
  for n in $(seq 1 85); do play "$1" "$n"; done
  wall="$(since "$start")"
  cat "$out"/old/*/result >"$out/old.log"
  echo "$wall $(game_time "$out/old.log")"
}

save_for "$out/one" 1
start="$(now)"
"$bin" --headless --campaign 1-85 --seed 1 --save-dir "$out/one" >"$out/one.log" 2>&1 ||
  { echo "campaign_autoplay: the one-process run failed: $(tail -n 1 "$out/one.log")" >&2; exit 1; }
wall="$(since "$start")"
grep -aq 'Campaign run: stages=1-85 played=85' "$out/one.log" || { echo "campaign_autoplay: the one-process run did not reach the end of stage 85" >&2; exit 1; }
game="$(game_time "$out/one.log")"
read -r old_wall old_game < <(old_way "$bin")
awk -v g="$game" -v w="$wall" -v og="$old_game" -v ow="$old_wall" -v goal="$goal" -v won="$(grep -a 'Campaign run' "$out/one.log" | sed -E 's/.*won=([0-9]+).*/\1/')" 'BEGIN {
  printf "one process, through the results screens: %.1f s of battles (%d of 85 won) in %.2f s wall, %.0fx faster than real time; goal %dx\n", g, won, w, g / w, goal
  printf "baseline, one process a stage (same binary): %.1f s of battles in %.2f s wall, %.0fx\n", og, ow, og / ow }'
if [ -n "$baseline" ]; then
  read -r base_wall base_game < <(old_way "$baseline")
  awk -v g="$base_game" -v w="$base_wall" -v b="$baseline" 'BEGIN {
    printf "baseline, one process a stage (%s): %.1f s of battles in %.2f s wall, %.0fx\n", b, g, w, g / w }'
fi
if [ "$jobs" -gt 1 ]; then
  rm -rf "$out/old"
  start="$(now)"
  seq 1 85 | xargs -P "$jobs" -I{} bash -c "play '$bin' {}"
  par_wall="$(since "$start")"
  awk -v g="$old_game" -v w="$par_wall" -v j="$jobs" 'BEGIN {
    printf "one process a stage, %d at a time: %.2f s wall, %.0fx faster than real time\n", j, w, g / w }'
fi
