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
# Debian's emscripten compiles the game. SDL2 and Box2D come as the sources of Debian's own
# packages (apt-get source, through a deb-src list made at run time from this machine's apt
# sources, so that the same mirrors serve them) and are built for wasm into build-web/deps. The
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
# A deb-src list of the same mirrors as this machine's own apt sources, and an apt state of our own
# under build-web/apt, so that the machine's apt setup is left as it is.
apt_dir=$out/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/deb-src.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")
# Root downloads into our folder as itself rather than as apt's own user, which cannot write there.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o "APT::Sandbox::User=root")
write_source_list() {
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/deb-src.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb([[:space:]]+\[[^]]*\])?[[:space:]]+/deb-src\1 /p' /etc/apt/sources.list >> "$apt_dir/deb-src.list"
  fi
  local n=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/deb-src-$n.sources"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -nE 's/^[[:space:]]*deb([[:space:]]+\[[^]]*\])?[[:space:]]+/deb-src\1 /p' "$f" > "$apt_dir/sources.list.d/deb-src-$n.list"
  done
  if ! grep -qs . "$apt_dir/deb-src.list" "$apt_dir"/sources.list.d/*; then
    echo "web.sh: no apt sources found in /etc/apt/sources.list or /etc/apt/sources.list.d/ to take the library sources from" >&2
    exit 1
  fi
}

# fetch_source PACKAGE FOLDER: the source package, unpacked with Debian's patches applied.
fetch_source() {
  local package=$1 folder=$2
  [ -f "$folder/.unpacked" ] && return 0
  [ -f "$apt_dir/lists/.updated" ] || {
    write_source_list
    echo "web.sh: reading the source package lists"
    apt-get "${apt_options[@]}" -qq update
    touch "$apt_dir/lists/.updated"
  }
  local work=$out/src/download/$package
  rm -rf "$work" "$folder"
  mkdir -p "$work"
  echo "web.sh: fetching the source of Debian's $package"
  (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package")
  local dsc
  dsc=$(ls "$work"/*.dsc | head -n 1)
  dpkg-source --no-check -x "$dsc" "$folder" >/dev/null
  touch "$folder/.unpacked"
}

# build_library NAME SOURCE CMAKE-OPTIONS...: configured with emcmake, installed into deps.
build_library() {
  local name=$1 source=$2
  shift 2
  local stamp=$deps/.$name.built
  [ -f "$stamp" ] && return 0
  echo "web.sh: building $name for wasm (a few minutes, once)"
  rm -rf "$out/build-$name"
  emcmake cmake -S "$source" -B "$out/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$deps" "$@" > "$out/build-$name.log" 2>&1 ||
    { tail -n 20 "$out/build-$name.log"; echo "web.sh: configuring $name failed (log: $out/build-$name.log)" >&2; exit 1; }
  { cmake --build "$out/build-$name" && cmake --install "$out/build-$name"; } >> "$out/build-$name.log" 2>&1 ||
    { tail -n 20 "$out/build-$name.log"; echo "web.sh: building $name failed (log: $out/build-$name.log)" >&2; exit 1; }
  touch "$stamp"
}

mkdir -p "$deps"
fetch_source libsdl2 "$out/src/sdl2"
fetch_source box2d "$out/src/box2d"
# The browser's one thread: no thread, semaphore or device libraries in SDL.
build_library sdl2 "$out/src/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL_HIDAPI=OFF -DSDL_CCACHE=OFF -DSDL_DISKAUDIO=OFF -DSDL_OPENGL=OFF
build_library box2d "$out/src/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
  -DBUILD_SHARED_LIBS=OFF
# nlohmann/json is headers only: Debian's own headers and package files, beside the others.
if [ ! -f "$deps/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
fi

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
  -DSDL2_DIR="$deps/lib/cmake/SDL2" -Dbox2d_DIR="$deps/lib/cmake/box2d" \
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
