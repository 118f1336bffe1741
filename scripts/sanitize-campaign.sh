#!/usr/bin/env bash
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and plays all
# 85 stages headless with the autoplay player (seed 1, each stage up to 3 minutes of game time,
# entered from the main menu as a player enters it). Any sanitizer report fails the run and is
# printed with its stage; a clean run prints one line per stage and a summary.
#
#     bash scripts/sanitize-campaign.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIGFORT_SANITIZE=ON -DBRIGFORT_TESTS=OFF \
  -DBRIGFORT_BENCH=OFF >/dev/null
cmake --build build-asan --target brigfort
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

play() {
  local n="$1" dir="$out/$1"
  mkdir -p "$dir/save"
  printf '{"ints":{"level picked":%d,"level unlock":%d},"strings":{}}\n' "$n" "$n" >"$dir/save/progress.json"
  printf '2 press PlayButton\n5 press Level %d\n' "$n" >"$dir/input.txt"
  # halt_on_error: the first report ends the run with a non-zero status.
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/brigfort --headless --autoplay --scene Menu --input "$dir/input.txt" --frames 5440 --seed 1 \
    --save-dir "$dir/save" >"$dir/stdout" 2>"$dir/stderr"
  local status=$?
  local result
  result="$(grep -a -m1 'Autoplay result' "$dir/stdout" || echo "no result line")"
  if [ "$status" -ne 0 ] || grep -aq -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$dir/stderr"; then
    echo "stage $n: SANITIZER REPORT (exit $status)"
    return 1
  fi
  echo "stage $n: clean; $result"
}
export -f play
export out

failed=0
seq 1 85 | xargs -P "$jobs" -I{} bash -c 'play {}' >"$out/summary" || failed=1
sort -n -k2 "$out/summary"
if [ "$failed" -ne 0 ]; then
  for n in $(seq 1 85); do
    if grep -aq -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$out/$n/stderr" 2>/dev/null; then
      echo "---- stage $n"
      head -n 40 "$out/$n/stderr"
    fi
  done
  echo "sanitize-campaign: sanitizer reports found"
  exit 1
fi
echo "sanitize-campaign: 85 stages played under ASan and UBSan, no report"
