#!/bin/sh
# Runs a Windows program as on a display of a given DPI and screen size: a
# virtual X screen of that size of its own, and the DPI prefix (WINEPREFIX,
# a stand-in browser prefix made by standin-prefix.sh) with its LogPixels set
# to that DPI. Wine reads the DPI when a process starts, so the prefix's
# server is stopped before and after.
#   dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]
# WINE_RUN is the build tree's wine-run.sh; WINEPREFIX and MC_WINE_ARCH come
# from the caller. Runs sharing a prefix must not overlap (CTest's
# RESOURCE_LOCK).
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${MC_WINE_ARCH:?MC_WINE_ARCH must be set to win32 or win64}"
here=$(dirname "$0")
dpi="${1:?usage: dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]}"
screen="${2:?usage: dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]}"
wine_run="${3:?usage: dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]}"
shift 3

for n in $(seq 141 190); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "dpi-run.sh: no free display number" >&2; exit 2; }
sh "$here/wine-prefix.sh" kill
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    sh "$here/wine-prefix.sh" kill || true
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

# Where Windows keeps the DPI for the user, and for the machine's fonts.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    sh "$here/wine-prefix.sh" run reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
done
# Every process of the prefix (the desktop among them) starts anew at that DPI.
sh "$here/wine-prefix.sh" wait
printf 'dpi-run.sh: %s DPI on a %s screen (%s)\n' "$dpi" "$screen" "$display"
set +e
"$wine_run" "$@"
status=$?
exit $status
