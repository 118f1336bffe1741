#!/usr/bin/env bash
# The web game's weight and start, beside the desktop build's: the size of every served file,
# plain and with gzip and brotli (the goal for the web game: 2 MiB or less compressed), the time
# from navigation to the first drawn frame in chromium on localhost, next to the desktop
# program's time from start to its first frame under a virtual display, and Lighthouse's scores
# of the page in its phone profile beside their goals (performance 90 or more, best practices
# 100, total blocking time 300 ms or less).
#
#   bash bench/web_size.sh [RUNS]     RUNS visits, starts and audits each (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "web_size.sh: RUNS must be a positive number, not $runs" >&2; exit 2; }

# The release folder, as players get it (no test hook).
site=build-web/bench-site
bash scripts/web.sh --release "$site" >/dev/null
export BRIGFORT_SITE=$PWD/$site
. scripts/apt.sh
command -v chromium >/dev/null || [ -n "${BRIGFORT_CHROMIUM:-}" ] || install_missing chromium
command -v npm >/dev/null || install_missing npm
(cd web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error)
(cd web/bench && [ -d node_modules/lighthouse ] || npm ci --no-audit --no-fund --loglevel=error)

# The desktop game as it would ship: optimised and stripped.
bash scripts/deps.sh
desk=build-bench-desktop
cmake -S . -B "$desk" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF >/dev/null
cmake --build "$desk" --target brigfort >/dev/null
strip -o "$desk/brigfort.stripped" "$desk/brigfort"
tar -C data -cf "$desk/data.tar" art stages

echo "Web game ($site), as served:"
node web/bench/measure.mjs sizes "$site"/brigfort.wasm "$site"/brigfort.js "$site"/brigfort.data "$site"/index.html \
  "$site"/page.js "$site"/sw.js "$site"/manifest.webmanifest "$site"/icon-192.png "$site"/icon-512.png
node web/bench/measure.mjs first-frame "$runs"
node web/bench/lighthouse.mjs "$runs"

echo
echo "Desktop game ($desk), stripped, and its data folder (as one tar):"
node web/bench/measure.mjs sizes "$desk/brigfort.stripped" "$desk/data.tar"
echo "  linked against the system's shared SDL2, which is not counted:"
ldd "$desk/brigfort" | grep -E "SDL2" | sed -E "s/^[[:space:]]*/    /; s/ \(0x[0-9a-f]+\)//"

# From the program's start to its first frame (one frame, then it closes), on a virtual display
# of our own that is started once, so its start is not counted.
n=$((90 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  DISPLAY=":$n" "$desk/brigfort" --frames 1 --mute --save-dir "$desk/save" >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "  start to first frame (and exit): median ${sorted[$((runs / 2))]} ms (${times[*]} ms over $runs starts)"
