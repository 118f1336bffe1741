#!/usr/bin/env bash
# The Windows zip under Debian's Wine, beside the Linux game as players get it:
#   - the zip holds brigfort.exe, the data, and exactly the DLLs it needs: every DLL it or its
#     DLLs import is in the zip or is Windows' own, and every DLL in the zip is imported;
#   - the stage loader's tests, the editor's stage library's and the store's pass
#     (brigfort_wine_tests.exe): the store's writes through exclusive temporaries replaced whole,
#     a writer ended in the middle, a per-user folder named beyond ASCII; and the game's HTTP GET
#     fetches a file from a server on the loopback address and names a port where nothing listens;
#   - scripted headless battles give the same outcome (won or lost, time, kills, score) on both
#     builds with the same seed;
#   - the game, unzipped into a folder named beyond ASCII, finds its data there, and in a window
#     (under Xvfb) keeps its progress in the per-user folder, %APPDATA%, of a user so named.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/apt.sh
install_missing wine wine64 unzip xvfb xauth binutils-mingw-w64-x86-64 python3 curl

fail() { echo "windows-test: $*" >&2; exit 1; }
out=${BRIGFORT_WINDOWS_BUILD:-$root/build-windows}
zip=$(bash scripts/windows.sh | tail -n 1)
version=$(sed -nE 's/^project\(brigfort VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ "$(basename "$zip")" = "brigfort-$version-windows-x86_64.zip" ] || fail "the zip is $zip, not of version $version"
linux=${BRIGFORT_PACKAGE_BUILD:-$root/build-package}/brigfort
[ -x "$linux" ] || bash scripts/package.sh > /dev/null

scratch=$(mktemp -d)
trap 'WINEPREFIX=$scratch/wine wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
# Wine reads the names of the Unix side (the program's folder below) in the locale's encoding.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
wineboot -i > /dev/null 2>&1 || fail "wineboot could not make a Wine prefix"
# The per-user folder of a user named beyond ASCII and the ANSI code page, as Windows makes it.
appdata='C:\users\Jürgen 戦車\AppData\Roaming'
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v AppData \
  /t REG_EXPAND_SZ /d "$appdata" /f > /dev/null 2>&1 || fail "the per-user folder could not be set in the Wine prefix"
system32=$WINEPREFIX/drive_c/windows/system32
# Unzipped into a folder named beyond ASCII (and beyond the ANSI code page), as a player's
# "Downloads" may be: the game finds its data there by its own name.
unzipped="$scratch/Spiele 戦車"
mkdir -p "$unzipped"
(cd "$unzipped" && unzip -q "$zip")
game=$unzipped/brigfort
[ -f "$game/data/stages/stage-01.txt" ] && [ -d "$game/data/art" ] || fail "no data beside brigfort.exe in the zip"

# ---------------------------------------------------------------- exactly the DLLs it needs
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'; }
# Windows' file names are the same in any case.
zipped=$(ls "$game" | tr 'A-Z' 'a-z')
windows_own=$(ls "$system32" | tr 'A-Z' 'a-z')
declare -A needed=()
for binary in "$game"/brigfort.exe "$game"/*.dll; do
  for dll in $(imports "$binary"); do
    needed[$dll]=1
    if ! grep -qx "$dll" <<< "$zipped" && ! grep -qx "$dll" <<< "$windows_own"; then
      fail "$(basename "$binary") imports $dll, which is neither in the zip nor Windows' own"
    fi
  done
done
for dll in "$game"/*.dll; do
  name=$(basename "$dll" | tr 'A-Z' 'a-z')
  [ -n "${needed[$name]:-}" ] || fail "the zip holds $name, which nothing imports"
done
echo "windows-test: the zip's DLLs: $(cd "$game" && ls *.dll | tr '\n' ' ')"

# ---------------------------------------------------------------- the tests under Wine
# Beside the zip's DLLs, which it needs as the game does.
cp "$out/game/brigfort_wine_tests.exe" "$scratch/tests.exe"
cp "$game"/*.dll "$scratch/"
# A file served by a server of this script on a free loopback port, and a port where nothing listens.
mkdir -p "$scratch/served"
text="served to Windows"
printf '%s' "$text" > "$scratch/served/reply.txt"
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$scratch/served" > "$scratch/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/reply.txt" && break; sleep 0.1; done
# Their log (the store's lines among them) is kept in $out/wine-tests.log and shown when they fail.
status=0
(cd "$scratch" && BRIGFORT_SERVED_URL="http://127.0.0.1:$port/reply.txt" BRIGFORT_SERVED_TEXT="$text" \
  BRIGFORT_SILENT_URL="http://127.0.0.1:$(free_port)/" wine tests.exe --gtest_brief=1) > "$out/wine-tests.log" 2>&1 || status=$?
kill "$server" 2>/dev/null || true
if ((status != 0)); then
  grep -v '^Saved progress\|^Running main' "$out/wine-tests.log" | tail -n 60 >&2
  fail "the tests failed under Wine (log: $out/wine-tests.log)"
fi
echo "windows-test: under Wine, $(grep -o 'PASSED  \] [0-9]* tests*' "$out/wine-tests.log" | grep -o '[0-9]* tests*') passed"

# ---------------------------------------------------------------- the same battles on both builds
# Each stage entered from the menu and the level picker, as a player enters it, by the autoplay
# player: the outcome line and the saved score must agree.
for stage in 1 4 10; do
  printf '2 press PlayButton\n5 press Level %d\n' "$stage" > "$scratch/input.txt"
  for side in linux windows; do
    saves=$scratch/$side-$stage
    mkdir -p "$saves"
    printf '{"ints": {"level picked": %d, "level unlock": %d}, "strings": {}}\n' "$stage" "$stage" > "$saves/progress.json"
    args=(--headless --autoplay --scene Menu --input "$scratch/input.txt" --frames 5500 --seed 7 --save-dir "$saves" --log "$saves/run.log")
    if [ "$side" = linux ]; then "$linux" "${args[@]}" > /dev/null 2>&1; else (cd "$scratch" && wine "$game/brigfort.exe" "${args[@]}" > /dev/null 2>&1); fi ||
      fail "the $side battle of stage $stage failed: $(tail -n 3 "$saves/run.log" 2>&1)"
    result=$(grep -m 1 -o "Autoplay result: .*" "$saves/run.log" | tr -d '\r') || fail "the $side battle of stage $stage gave no result"
    score=$(grep -o '"score": *[0-9-]*' "$saves/progress.json" | grep -o '[0-9-]*$') || fail "the $side battle of stage $stage saved no score"
    eval "${side}_outcome=\"\$result score=\$score\""
  done
  [ "$linux_outcome" = "$windows_outcome" ] || fail "stage $stage: Linux gave \"$linux_outcome\", Windows \"$windows_outcome\""
  echo "windows-test: stage $stage on both: $linux_outcome"
done

# ---------------------------------------------------------------- the per-user folder
# Wine's server, started without a display for the runs above, is ended so that the window's run
# starts one that draws on Xvfb's display.
wineserver -k || true
(cd "$scratch" && xvfb-run -a sh -c 'wine "$0" --frames 60 --mute --software; status=$?; wineserver -w; exit $status' "$game/brigfort.exe" > "$scratch/window.log" 2>&1) ||
  fail "the game did not run in a window: $(tail -n 5 "$scratch/window.log")"
progress="$WINEPREFIX/drive_c/users/Jürgen 戦車/AppData/Roaming/Brigfort/brigfort/progress.json"
[ -f "$progress" ] && grep -q '"countRun": *1' "$progress" || fail "the menu's start is not in $appdata\\Brigfort\\brigfort"
echo "windows-test: the Windows game passed every check"
