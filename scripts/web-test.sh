#!/usr/bin/env bash
# Builds the web game and runs its browser tests: Debian's chromium (installed when missing)
# driven by playwright-core from the npm registry, the game served on a free localhost port by the
# tests themselves (they stop the server to show the game starting offline). Two builds: the
# tests' one (with window.brigfort, which the tests ask) and the release folder players get
# (web.sh --release), which its own tests serve with a plain static server.
set -euo pipefail
cd "$(dirname "$0")/.."

# The page as players get it, with an ads server of the tests' own (the .test domain is never a
# real one; the tests answer its requests themselves).
BRIGFORT_ADS_HOST=${BRIGFORT_ADS_HOST:-ads.brigfort.test} BRIGFORT_WEB_TEST_HOOK=ON bash scripts/web.sh --build-only
release=${BRIGFORT_WEB_BUILD:-$PWD/build-web}/release-site
env -u BRIGFORT_ADS_HOST bash scripts/web.sh --release "$release"

. scripts/apt.sh
command -v chromium >/dev/null || [ -n "${BRIGFORT_CHROMIUM:-}" ] || install_missing chromium
# Debian's node comes without npm, which is a package of its own there.
command -v npm >/dev/null || install_missing npm

# playwright-core only: it brings no browser of its own and downloads none.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cd web
BRIGFORT_RELEASE_SITE=$release exec node --test --test-concurrency=1 tests/
