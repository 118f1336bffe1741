#!/usr/bin/env bash
# Builds the web game and runs its browser tests: Debian's chromium (installed when missing)
# driven by playwright-core from the npm registry, the game served on a free localhost port by the
# tests themselves (they stop the server to show the game starting offline).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh --build-only

if ! command -v chromium >/dev/null && [ -z "${BRIGFORT_CHROMIUM:-}" ]; then
  echo "web-test.sh: installing Debian's chromium"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq chromium
fi
command -v npm >/dev/null || { echo "web-test.sh: npm is needed for playwright-core (Debian: apt-get install npm)" >&2; exit 1; }

# playwright-core only: it brings no browser of its own and downloads none.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cd web
exec node --test --test-concurrency=1 tests/
