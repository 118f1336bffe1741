#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: a warnings-as-errors build and every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIGFORT_WERROR=ON >/dev/null
cmake --build build-ci
ctest --test-dir build-ci --output-on-failure -j"$(nproc)"
