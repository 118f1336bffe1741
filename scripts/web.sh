#!/usr/bin/env bash
# Sets everything up, builds the web game and serves it on localhost.
#
#   bash scripts/web.sh                 build, then serve on http://localhost:8080/
#   bash scripts/web.sh --port 9000     another port
#   bash scripts/web.sh --build-only    build and stop (scripts/web-test.sh and the bench use it)
#   bash scripts/web.sh --release [DIR] build the page players get and write it into DIR (out/web
#                                       unless named): a folder any static host serves as it is
#
# Everything goes into build-web/ (or $BRIGFORT_WEB_BUILD); nothing of the libraries is committed.
# Debian's emscripten compiles the game. SDL2 comes as the source of Debian's own
# package (apt-get source, through a deb-src list made at run time from this machine's apt
# sources, so that the same mirrors serve it) and is built for wasm into build-web/deps. The
# game is in build-web/game/site: brigfort.js, .wasm, .data, the page, its manifest, icons and
# service worker.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD

port=8080
serve=1
release=
while (($#)); do
  case "$1" in
    --build-only) serve=0 ;;
    --release)
      serve=0
      release=$root/out/web
      if [[ $# -ge 2 && "$2" != -* ]]; then
        release=$2; shift
        [[ "$release" = /* ]] || release=$caller/$release
      fi ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port=$2; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

# BRIGFORT_WEB_BUILD: another build folder (a clean check beside the usual one).
out=${BRIGFORT_WEB_BUILD:-$root/build-web}
deps=$out/deps
mkdir -p "$out"

. scripts/apt.sh

# ---------------------------------------------------------------- tools
install_missing emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev
command -v node >/dev/null || install_missing nodejs
# emscripten's optimizer loads acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---------------------------------------------------------------- library sources
tool=web.sh system=wasm
configure=(emcmake cmake -DCMAKE_BUILD_TYPE=MinSizeRel)
. scripts/debian-source.sh

mkdir -p "$deps"
fetch_source libsdl2 "$out/src/sdl2"
# The browser's one thread: no thread, semaphore or device libraries in SDL.
build_library sdl2 "$out/src/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL_HIDAPI=OFF -DSDL_CCACHE=OFF -DSDL_DISKAUDIO=OFF -DSDL_OPENGL=OFF
add_json_headers

# ---------------------------------------------------------------- the game
# The page players get: no test address; the ads configuration comes from BRIGFORT_ADS_HOST, and
# without one the page asks nothing. BRIGFORT_ADS_TESTING=ON asks the local test address instead,
# and BRIGFORT_WEB_TEST_HOOK=ON adds what the browser tests ask the game (window.brigfort). A
# release is built in a folder of its own with neither, whatever the environment says.
ads_testing=${BRIGFORT_ADS_TESTING:-OFF}
test_hook=${BRIGFORT_WEB_TEST_HOOK:-OFF}
game=$out/game
if [ -n "$release" ]; then
  ads_testing=OFF test_hook=OFF game=$out/release
fi
echo "web.sh: building the web game${release:+ for release}"
emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-Oz" \
  -DSDL2_DIR="$deps/lib/cmake/SDL2" \
  -Dnlohmann_json_DIR="$deps/share/cmake/nlohmann_json" \
  -DBRIGFORT_ADS_TESTING="$ads_testing" -DBRIGFORT_ADS_HOST="${BRIGFORT_ADS_HOST:-}" \
  -DBRIGFORT_WEB_TEST_HOOK="$test_hook" \
  -DBRIGFORT_TESTS=OFF -DBRIGFORT_BENCH=OFF > "$game-configure.log" 2>&1 ||
  { tail -n 30 "$game-configure.log"; echo "web.sh: configuring the web game failed (log: $game-configure.log)" >&2; exit 1; }
cmake --build "$game" --parallel "${BRIGFORT_JOBS:-6}"
site=$game/site
echo "web.sh: the web game is in $site"

if [ -n "$release" ]; then
  # Exactly the files the service worker keeps, nothing of the build around them.
  files=(index.html page.js sw.js manifest.webmanifest icon-192.png icon-512.png brigfort.js brigfort.wasm brigfort.data)
  if [ -e "$release" ] && [ -n "$(ls -A "$release" 2>/dev/null)" ] && [ ! -f "$release/brigfort.wasm" ]; then
    echo "web.sh: $release is a folder with other files in it, not an earlier release; name a new or empty one" >&2
    exit 2
  fi
  rm -rf "$release"
  mkdir -p "$release"
  for f in "${files[@]}"; do cp "$site/$f" "$release/$f"; done
  echo "web.sh: the release is in $release ($(sed -n 's/^const CACHE = "\(.*\)";$/\1/p' "$site/sw.js"))"
fi

if ((serve)); then
  echo "web.sh: serving on http://localhost:$port/ (Ctrl+C stops)"
  exec node "$root/web/serve.mjs" "$site" --port "$port"
fi
