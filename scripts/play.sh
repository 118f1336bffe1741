#!/usr/bin/env bash
# Sets everything up and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF >/dev/null
cmake --build build --target brigfort
exec ./build/brigfort "$@"
