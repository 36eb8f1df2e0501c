#!/bin/sh
# Wine helpers shared by the test wrapper and the make targets.
#   wine-prefix.sh init        create WINEPREFIX once (safe when called concurrently);
#                              when Wine cannot start or make it, say so with Wine's output
#   wine-prefix.sh run CMD...  init, then run a Windows program and return its exit code
#   wine-prefix.sh kill        stop the prefix's Wine server and its processes
#   wine-prefix.sh wait        wait until the prefix's Wine server has ended by
#                              itself (its registry is then saved)
# MC_WINE_ARCH (win32 or win64) selects the fixed Wine loader and server of
# that build; each build keeps a prefix of its own. WINEPREFIX, WINEDEBUG and
# WINEDLLOVERRIDES come from the caller.
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${MC_WINE_ARCH:?MC_WINE_ARCH must be set to win32 or win64}"
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mscoree=;winedbg.exe=d}"
here=$(dirname "$0")
WINELOADER=$(sh "$here/../tools/wine-arch.sh" loader "$MC_WINE_ARCH")
WINESERVER=$(sh "$here/../tools/wine-arch.sh" server "$MC_WINE_ARCH")
WINEARCH=$MC_WINE_ARCH
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINELOADER WINESERVER WINEARCH

ready="$WINEPREFIX/.mc-ready"

# Runs a setup step; on failure prints what failed with Wine's own output.
step() {
    what="$1"
    shift
    if ! output=$("$@" 2>&1); then
        echo "wine-prefix.sh: Wine could not $what in $WINEPREFIX ($WINELOADER, $MC_WINE_ARCH)." >&2
        echo "--- Wine's output:" >&2
        printf '%s\n' "$output" | tail -n 40 >&2
        echo "---" >&2
        return 1
    fi
}

init_prefix() {
    [ -f "$ready" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$ready" ]; then
            step "make its prefix" "$WINELOADER" wineboot -i
            # The virtual display has no window manager. Wine then applies the
            # X server's late size reports to managed windows, which can undo
            # a maximise that follows a resize; unmanaged windows keep the
            # sizes Windows gave them.
            step "write the prefix's settings" "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
            # Chinese texts drawn readably (regedit reads UTF-16 files).
            iconv -f UTF-8 -t UTF-16 "$here/wine-fonts.reg" >"$WINEPREFIX/drive_c/mc-fonts.reg"
            step "write the prefix's font settings" "$WINELOADER" regedit /S 'C:\mc-fonts.reg'
            "$WINESERVER" -w
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
}

case "$1" in
    init) init_prefix ;;
    run)
        shift
        init_prefix
        if [ -z "$DISPLAY" ]; then
            echo "wine-prefix.sh: no DISPLAY; run the tests through cmake/with-display.sh" >&2
            exit 2
        fi
        exec "$WINELOADER" "$@"
        ;;
    kill) [ -d "$WINEPREFIX" ] && "$WINESERVER" -k >/dev/null 2>&1 || true ;;
    wait) [ -d "$WINEPREFIX" ] && "$WINESERVER" -w >/dev/null 2>&1 || true ;;
    *) echo "usage: $0 init | run CMD... | kill | wait" >&2; exit 2 ;;
esac
