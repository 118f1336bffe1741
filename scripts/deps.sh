#!/usr/bin/env bash
# Installs the Debian packages the game needs, when they are missing.
#
#   bash scripts/deps.sh          building and playing, the tests and the benchmarks
#   bash scripts/deps.sh play     building and playing only
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/apt.sh
play=(build-essential cmake ninja-build pkg-config libsdl2-dev nlohmann-json3-dev libcpp-httplib-dev)
tests=(clang libclang-rt-14-dev libgtest-dev libbenchmark-dev xvfb xdotool xauth openbox)
case "${1:-all}" in
  play) install_missing "${play[@]}" ;;
  all) install_missing "${play[@]}" "${tests[@]}" ;;
  *) echo "deps.sh: unknown set $1 (play, or nothing for all)" >&2; exit 2 ;;
esac
