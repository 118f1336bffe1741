#!/usr/bin/env bash
# Cross-builds the Windows game with Debian's mingw-w64 and zips it:
#
#   bash scripts/windows.sh     build-windows/brigfort-VERSION-windows-x86_64.zip
#
# SDL2 comes as the sources of Debian's own packages, as for the web build,
# and is built for Windows into build-windows/deps once per machine (a stamp each). The zip holds
# brigfort.exe, the DLLs it imports that Windows does not have, and the game's data.
# BRIGFORT_WINDOWS_BUILD: another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${BRIGFORT_WINDOWS_BUILD:-$root/build-windows}
deps=$out/deps
mkdir -p "$deps"
tool=windows.sh system=Windows

. scripts/apt.sh
install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev cmake \
  ninja-build nlohmann-json3-dev
toolchain=$root/cmake/mingw-w64.cmake
configure=(cmake -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIGFORT_WINDOWS_DEPS="$deps")
. scripts/debian-source.sh

fetch_source libsdl2 "$out/src/sdl2"
build_library sdl2 "$out/src/sdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_CCACHE=OFF
# The tests' GoogleTest, for the tests that run under Wine.
fetch_source googletest "$out/src/googletest"
build_library googletest "$out/src/googletest" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
add_json_headers

echo "$tool: building the Windows game"
cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBRIGFORT_WINDOWS_DEPS="$deps" -DBRIGFORT_ADS_TESTING=OFF -DBRIGFORT_ADS_HOST="${BRIGFORT_ADS_HOST:-}" \
  -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF > "$out/game-configure.log" 2>&1 ||
  { tail -n 30 "$out/game-configure.log"; echo "$tool: configuring the Windows game failed (log: $out/game-configure.log)" >&2; exit 1; }
cmake --build "$out/game"
cmake --build "$out/game" --target brigfort_zip
ls "$out"/game/brigfort-*-windows-x86_64.zip
