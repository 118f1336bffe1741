# shellcheck shell=bash
# Shared by the window benchmarks (sourced, not run). Each script sets `me` (its name for messages).
#
# use_build BUILD_DIR: sets `game` and `floor` (the game and bench/sdl_minimal) of that build and stops
# with a message unless both are built.
# need_count NAME VALUE: stops unless VALUE is a positive whole number.
# ensure_display: without $DISPLAY, starts Xvfb on a free display number and exports it; `xvfb` holds
# its process id (empty when none was started) and stop_xvfb ends it.

: "${me:=bench}"

use_build() {
    local exe
    game="$1/brigfort"
    floor="$1/sdl_minimal"
    for exe in "$game" "$floor"; do
        [[ -x "$exe" ]] || { echo "$me: $exe is not built (cmake --build $1)" >&2; exit 2; }
    done
}

need_count() {
    [[ "$2" =~ ^[0-9]+$ && "$2" -ge 1 ]] || { echo "$me: $1 must be a positive number, not '$2'" >&2; exit 2; }
}

xvfb=""
stop_xvfb() { [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true; }

ensure_display() {
    [[ -n "${DISPLAY:-}" ]] && return 0
    command -v Xvfb >/dev/null || { echo "$me: no DISPLAY and no Xvfb to make one" >&2; exit 2; }
    local n
    for n in $(seq 90 190); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        if [[ -e /tmp/.X11-unix/X$n ]]; then export DISPLAY=":$n"; break; fi
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
    done
    [[ -n "${DISPLAY:-}" ]] || { echo "$me: could not start Xvfb" >&2; exit 2; }
}
