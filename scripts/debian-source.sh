# Sourced by the scripts that build libraries for another system (scripts/web.sh, scripts/windows.sh)
# from Debian's own source packages: `fetch_source PACKAGE FOLDER` unpacks a source package, with
# Debian's patches applied, once; `build_library NAME SOURCE CMAKE-OPTIONS...` builds it and
# installs it into $deps, once (a stamp each); `add_json_headers` puts nlohmann/json beside them. The caller sets `out` (its build folder), `deps`,
# `configure` (its cmake command for the other system, as an array), and names itself in `tool`
# and the system in `system`; the source lists and apt's state live under $out/apt.
#
# A deb-src list of the same mirrors as this machine's own apt sources, and an apt state of our own
# under $out/apt, so that the machine's apt setup is left as it is.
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
    echo "$tool: no apt sources found in /etc/apt/sources.list or /etc/apt/sources.list.d/ to take the library sources from" >&2
    exit 1
  fi
}

# fetch_source PACKAGE FOLDER: the source package, unpacked with Debian's patches applied.
fetch_source() {
  local package=$1 folder=$2
  [ -f "$folder/.unpacked" ] && return 0
  [ -f "$apt_dir/lists/.updated" ] || {
    write_source_list
    echo "$tool: reading the source package lists"
    apt-get "${apt_options[@]}" -qq update
    touch "$apt_dir/lists/.updated"
  }
  local work=$out/src/download/$package
  rm -rf "$work" "$folder"
  mkdir -p "$work"
  echo "$tool: fetching the source of Debian's $package"
  (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package")
  local dsc
  dsc=$(ls "$work"/*.dsc | head -n 1)
  dpkg-source --no-check -x "$dsc" "$folder" >/dev/null
  touch "$folder/.unpacked"
}


# build_library NAME SOURCE CMAKE-OPTIONS...: configured by "${configure[@]}", installed into deps.
build_library() {
  local name=$1 source=$2
  shift 2
  local stamp=$deps/.$name.built
  [ -f "$stamp" ] && return 0
  echo "$tool: building $name for $system (a few minutes, once)"
  rm -rf "$out/build-$name"
  "${configure[@]}" -S "$source" -B "$out/build-$name" -G Ninja -DCMAKE_INSTALL_PREFIX="$deps" "$@" > "$out/build-$name.log" 2>&1 ||
    { tail -n 20 "$out/build-$name.log"; echo "$tool: configuring $name failed (log: $out/build-$name.log)" >&2; exit 1; }
  { cmake --build "$out/build-$name" && cmake --install "$out/build-$name"; } >> "$out/build-$name.log" 2>&1 ||
    { tail -n 20 "$out/build-$name.log"; echo "$tool: building $name failed (log: $out/build-$name.log)" >&2; exit 1; }
  touch "$stamp"
}

# nlohmann/json is headers only: Debian's own headers and package files, beside the others.
add_json_headers() {
  [ -f "$deps/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ] && return 0
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
}
