# shellcheck shell=bash
# Shared by the window benchmarks (sourced, not run; messages start with the script's own name).
#
# bench_setup COUNT_NAME DEFAULT [BUILD_DIR] [COUNT]: the arguments every such script takes. Sets
# `game` and `floor` (the game and bench/sdl_minimal of that build, default build/) and stops unless
# both are built; sets `count` (DEFAULT when not given) and stops unless it is a positive whole
# number; makes `saves`, a scratch folder removed on exit; and without $DISPLAY starts Xvfb on a free
# display number for the runs, ended on exit.

me=$(basename "$0")
xvfb=""
saves=""
bench_cleanup() {
    if [[ -n "$xvfb" ]]; then kill "$xvfb" 2>/dev/null || true; fi
    if [[ -n "$saves" ]]; then rm -rf "$saves"; fi
}

bench_setup() {
    local what=$1 build=${3:-build} exe
    count=${4:-$2}
    game="$build/brigfort"
    floor="$build/sdl_minimal"
    for exe in "$game" "$floor"; do
        [[ -x "$exe" ]] || { echo "$me: $exe is not built (cmake --build $build)" >&2; exit 2; }
    done
    [[ "$count" =~ ^[0-9]+$ && "$count" -ge 1 ]] || { echo "$me: $what must be a positive number, not '$count'" >&2; exit 2; }
    trap bench_cleanup EXIT
    saves=$(mktemp -d)
    ensure_display
}

ensure_display() {
    [[ -n "${DISPLAY:-}" ]] && return 0
    command -v Xvfb >/dev/null || { echo "$me: no DISPLAY and no Xvfb to make one" >&2; exit 2; }
    local n
    for n in $(seq 90 190); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        # Ours only if the lock names our server: another one may have taken the number meanwhile.
        if [[ -e /tmp/.X11-unix/X$n && "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" == "$xvfb" ]]; then export DISPLAY=":$n"; break; fi
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
    done
    [[ -n "${DISPLAY:-}" ]] || { echo "$me: could not start Xvfb" >&2; exit 2; }
}
