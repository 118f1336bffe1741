#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: a warnings-as-errors build and every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIGFORT_WERROR=ON >/dev/null
cmake --build build-ci
ctest --test-dir build-ci --output-on-failure -j"$(nproc)"

# The stage file loader under libFuzzer for a minute, from the shipped stages.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRIGFORT_FUZZ=ON -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_stage_file
mkdir -p build-fuzz/corpus && cp data/stages/*.txt build-fuzz/corpus/
./build-fuzz/fuzz_stage_file -max_total_time=60 -print_final_stats=0 build-fuzz/corpus 2>&1 | tail -n 3

# Every stage of the campaign played by the autoplay player under AddressSanitizer and UBSan.
bash scripts/sanitize-campaign.sh

# The web build in a real browser (Debian's emscripten and chromium, playwright-core from the npm registry).
bash scripts/web-test.sh

# The Debian package, installed (as root in CI) or unpacked, and the game played from its files.
bash scripts/package-test.sh

# The Windows zip, cross-built with mingw-w64, and its tests under Wine beside the Linux game.
bash scripts/windows-test.sh
