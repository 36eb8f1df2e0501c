#!/bin/sh
# Runs a command with an X display: the caller's, or a private Xvfb started for
# the whole command and stopped afterwards (together with the Wine server of
# WINEPREFIX, if it and MC_WINE_ARCH are set). MC_SCREEN asks for a private
# screen of that size even where the caller has a display (1600x1000 when
# not given).
set -e
if [ -z "$MC_SCREEN" ] && [ -n "$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "with-display.sh: no free display number" >&2; exit 2; }
Xvfb "$display" -screen 0 "${MC_SCREEN:-1600x1000}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    if [ -n "$WINEPREFIX" ] && [ -n "$MC_WINE_ARCH" ]; then sh "$(dirname "$0")/wine-prefix.sh" kill || true; fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
for i in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY="$display"
export DISPLAY
set +e
"$@"
status=$?
exit $status
