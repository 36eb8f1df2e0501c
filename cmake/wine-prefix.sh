#!/bin/sh
# Wine helpers shared by the test wrapper and the make targets.
#   wine-prefix.sh init        create WINEPREFIX once (safe when called concurrently)
#   wine-prefix.sh run CMD...  init, then run a Windows program and return its exit code
# WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES come from the caller.
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mscoree=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

init_prefix() {
    [ -f "$WINEPREFIX/.mc-ready-unmanaged" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.mc-ready-unmanaged" ]; then
            wineboot -i >/dev/null 2>&1
            # The virtual display has no window manager. Wine then applies the
            # X server's late size reports to managed windows, which can undo
            # a maximise that follows a resize; unmanaged windows keep the
            # sizes Windows gave them.
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.mc-ready-unmanaged"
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
        exec wine "$@"
        ;;
    *) echo "usage: $0 init | run CMD..." >&2; exit 2 ;;
esac
