#!/usr/bin/env bash
# The headless autoplay run of all 85 stages (seed 1, each stage up to 3 minutes of game time, a
# stage ending at its end) timed against the same game time in real time. Prints each stage's
# game time, then the wall time of the whole run one stage after another and, with JOBS above 1,
# spread over JOBS processes at once, and how many times faster than real time each is.
# The one-after-another figure is printed beside its baseline and the goal, 1000 times faster
# than real time. The baseline is timed in the same run when BASELINE names an older build of the
# game; otherwise it is the figure recorded before the autoplay player and the battle were made
# faster (382 times, one after another).
#
#     bash bench/campaign_autoplay.sh [BINARY] [JOBS] [BASELINE]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/brigfort}"
jobs="${2:-$(nproc)}"
baseline="${3:-}"
recorded=382
goal=1000
if [ ! -x "$bin" ]; then
  echo "campaign_autoplay: no game binary at $bin; build it first (cmake --build build)" >&2
  exit 2
fi
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
  echo "campaign_autoplay: no baseline binary at $baseline" >&2
  exit 2
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# One stage: prints its game time in seconds. The process is ended at its result line.
play() {
  local bin="$1" n="$2" dir="$out/$2"
  mkdir -p "$dir"
  printf '{"ints":{"level picked":%d,"level unlock":%d},"strings":{}}\n' "$n" "$n" >"$dir/progress.json"
  printf '2 press PlayButton\n5 press Level %d\n' "$n" >"$dir/input.txt"
  "$bin" --headless --autoplay --scene Menu --input "$dir/input.txt" --frames 5440 --seed 1 --save-dir "$dir" 2>/dev/null |
    grep -a -m1 'Autoplay result' | sed -E 's/.*time=([0-9.]+).*/\1/' >"$dir/time" || true
  [ -s "$dir/time" ] || echo 180 >"$dir/time"
}
export -f play
export out

now() { date +%s.%N; }
# The wall time of the 85 stages one after another with a binary.
sequential() {
  local bin="$1" start end
  start="$(now)"
  for n in $(seq 1 85); do play "$bin" "$n"; done
  end="$(now)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
wall="$(sequential "$bin")"
game="$(cat "$out"/*/time | awk '{ s += $1 } END { print s }')"
if [ -n "$baseline" ]; then
  base_wall="$(sequential "$baseline")"
  base_game="$(cat "$out"/*/time | awk '{ s += $1 } END { print s }')"
  base="$(awk -v g="$base_game" -v w="$base_wall" 'BEGIN { printf "%.0f", g / w }')"
  base_note="baseline $base_wall s wall, ${base}x (timed now: $baseline)"
else
  base="$recorded"
  base_note="baseline ${recorded}x (recorded)"
fi
awk -v g="$game" -v w="$wall" -v note="$base_note" -v goal="$goal" 'BEGIN {
  printf "game time of the 85 stages: %.1f s (%.1f min) in real time\n", g, g / 60
  printf "one after another: %.2f s wall, %.0fx faster than real time; %s; goal %dx\n", w, g / w, note, goal }'
if [ "$jobs" -gt 1 ]; then
  start="$(now)"
  seq 1 85 | xargs -P "$jobs" -I{} bash -c "play '$bin' {}"
  end="$(now)"
  awk -v g="$game" -v a="$start" -v b="$end" -v j="$jobs" 'BEGIN {
    printf "%d at a time: %.2f s wall, %.0fx faster than real time\n", j, b - a, g / (b - a) }'
fi
