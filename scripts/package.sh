#!/usr/bin/env bash
# Builds the Debian package of the desktop game as players get it (a release build that asks the
# ads configuration of BRIGFORT_ADS_HOST, or nothing without one) and prints its path:
#
#   bash scripts/package.sh        build-package/packages/brigfort_VERSION_ARCH.deb
#
# BRIGFORT_PACKAGE_BUILD: another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
. scripts/apt.sh
install_missing dpkg-dev file
out=${BRIGFORT_PACKAGE_BUILD:-$PWD/build-package}
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF \
  -DBRIGFORT_ADS_TESTING=OFF -DBRIGFORT_ADS_HOST="${BRIGFORT_ADS_HOST:-}" >/dev/null
cmake --build "$out" --target brigfort brigfort_dist
rm -rf "$out/packages"
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/packages/brigfort_*.deb
