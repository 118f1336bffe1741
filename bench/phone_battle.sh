#!/usr/bin/env bash
# The web game's main thread on a slow phone: chromium's phone profile with the CPU slowed four
# times, a battle entered through the menu and the level picker by taps with the autoplay player
# driving, beside the game idle on its menu and a bare canvas page presenting at the same 30 frames
# a second, measured in the same run (web/bench/phone_battle.mjs). Goal: the battle's main thread
# at most 35 % busy, no task over 50 ms.
#
#   bash bench/phone_battle.sh [RUNS] [SECONDS]     (default 3 runs of 20 s each)
#
# Builds the page with the browser tests' hook (window.brigfort: where the buttons stand, which
# scene runs) and no ads address, so the page asks nothing of the network.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
seconds=${2:-20}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "phone_battle.sh: RUNS must be a positive number, not $runs" >&2; exit 2; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "phone_battle.sh: SECONDS must be a positive number, not $seconds" >&2; exit 2; }

env -u BRIGFORT_ADS_HOST BRIGFORT_WEB_TEST_HOOK=ON bash scripts/web.sh --build-only >/dev/null
. scripts/apt.sh
command -v chromium >/dev/null || [ -n "${BRIGFORT_CHROMIUM:-}" ] || install_missing chromium
command -v npm >/dev/null || install_missing npm
(cd web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error)
node web/bench/phone_battle.mjs "$runs" "$seconds"
