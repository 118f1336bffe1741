#!/usr/bin/env bash
# The Debian package as a player gets it: built by scripts/package.sh, installed with apt when this
# is root in CI (and removed again after), else unpacked into a scratch folder with dpkg-deb -x.
# Then, from the installed files only:
#   - the desktop entry and the metainfo pass desktop-file-validate and appstreamcli validate, and
#     the icons of every size, the manual page and the changelog are where they belong;
#   - the package, the metainfo's release, the program's --version and the main menu's corner tell
#     the project's version;
#   - the desktop entry's command starts the game in a window (under Xvfb, in a folder of no
#     account) and the menu's start is saved in the per-user folder;
#   - a scripted headless battle of the bundled stage 1, on that per-user progress, is won and
#     its result saved there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/apt.sh
install_missing desktop-file-utils appstream xvfb xauth

fail() { echo "package-test: $*" >&2; exit 1; }
version=$(sed -nE 's/^project\(brigfort VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
id=com.pelvane.brigfort

deb=$(bash scripts/package.sh | tail -n 1)
[ "$(basename "$deb")" = "brigfort_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is $deb, not of version $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's Version is $(dpkg-deb -f "$deb" Version), not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"

scratch=$(mktemp -d)
installed=0
cleanup() {
  if ((installed)); then as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brigfort >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ]; then
  echo "package-test: installing $deb"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  installed=1
  top=
else
  echo "package-test: unpacking $deb into $scratch/root"
  dpkg-deb -x "$deb" "$scratch/root"
  top=$scratch/root
fi
share=$top/usr/share

# ---------------------------------------------------------------- the files
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate found faults in $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli found faults in $metainfo"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x$size/apps/$id.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x$size icon at $icon"
done
grep -q "^Icon=$id$" "$desktop" || fail "the desktop entry's icon is not $id"
man -l "$share/man/man6/brigfort.6.gz" 2>/dev/null | grep -q -- "--stages-dir" || fail "the manual page has no options"
[ -f "$share/doc/brigfort/CHANGELOG.md" ] || fail "no changelog in $share/doc/brigfort"
[ -f "$share/brigfort/stages/stage-85.txt" ] && [ -d "$share/brigfort/art" ] || fail "no stages or art in $share/brigfort"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"

# ---------------------------------------------------------------- the game, from the menu's command
# A home of its own, the program found on the PATH and started in another folder, as a menu does.
home=$scratch/home
mkdir -p "$home"
run() { (cd / && env -u XDG_DATA_HOME HOME="$home" PATH="$top/usr/bin:$PATH" "$@"); }
run brigfort --version | head -n 1 | grep -qx "brigfort $version" || fail "--version says $(run brigfort --version | head -n 1), not brigfort $version"
printf '2 dump\n' > "$scratch/dump.txt"
run brigfort --headless --frames 2 --input "$scratch/dump.txt" | grep -q "\"name\":\"Version\".*\"text\":\"V$version\"" ||
  fail "the main menu's corner does not show V$version"
command=$(sed -n 's/^Exec=//p' "$desktop")
read -r -a words <<< "$command"
# 60 frames of the menu in a window, its sound off; the menu's start is saved at the exit.
run xvfb-run -a "${words[@]}" --frames 60 --mute --software > "$scratch/window.log" 2>&1 ||
  fail "the desktop entry's command ($command) failed: $(tail -n 5 "$scratch/window.log")"
saves=$home/.local/share/Brigfort/brigfort
grep -q '"countRun": *1' "$saves/progress.json" || fail "the menu's start is not in the per-user folder: $(cat "$saves/progress.json" 2>&1)"

# ---------------------------------------------------------------- a battle from the installed files
printf '2 press PlayButton\n5 press Level 1\n' > "$scratch/input.txt"
run brigfort --headless --autoplay --scene Menu --input "$scratch/input.txt" --frames 5500 --seed 1 \
  --save-dir "$saves" --log "$scratch/battle.log" > /dev/null || fail "the headless battle failed: $(tail -n 5 "$scratch/battle.log")"
result=$(grep -m 1 "Autoplay result:" "$scratch/battle.log") || fail "the battle gave no result: $(tail -n 5 "$scratch/battle.log")"
echo "package-test: $result"
[[ "$result" == *"stage=1 won=1"* ]] || fail "stage 1 was not won"
grep -q '"level unlock": *2' "$saves/progress.json" || fail "the won stage did not open stage 2 in the per-user folder"
grep -q '"isGameSuccess": *"TRUE"' "$saves/progress.json" || fail "the won stage is not saved in the per-user folder"

if ((installed)); then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brigfort >/dev/null
  installed=0
  [ ! -e /usr/bin/brigfort ] || fail "apt-get remove left /usr/bin/brigfort"
fi
echo "package-test: the package passed every check"
