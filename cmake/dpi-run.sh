#!/bin/sh
# Runs a Windows program as on a display of a given DPI and screen size: a
# private virtual X screen of that size (with-display.sh), and the DPI prefix
# (WINEPREFIX, a stand-in browser prefix made by standin-prefix.sh) with its
# LogPixels set to that DPI. Wine reads the DPI when a process starts, so
# every process of the prefix is ended first.
#   dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]
# WINE_RUN is the build tree's wine-run.sh; WINEPREFIX and MC_WINE_ARCH come
# from the caller. Runs sharing a prefix must not overlap (CTest's
# RESOURCE_LOCK).
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${MC_WINE_ARCH:?MC_WINE_ARCH must be set to win32 or win64}"
here=$(dirname "$0")
usage="usage: dpi-run.sh DPI WIDTHxHEIGHT WINE_RUN PROGRAM [ARGS...]"
dpi="${1:?$usage}"
screen="${2:?$usage}"
wine_run="${3:?$usage}"
shift 3

if [ "$MC_DPI_SCREEN" != "$screen" ]; then
    sh "$here/wine-prefix.sh" kill
    MC_SCREEN="$screen" MC_DPI_SCREEN="$screen" exec sh "$here/with-display.sh" sh "$0" "$dpi" "$screen" "$wine_run" "$@"
fi

# Where Windows keeps the DPI for the user, and for the machine's fonts.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    sh "$here/wine-prefix.sh" run reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
done
# Every process of the prefix (the desktop among them) starts anew at that DPI.
sh "$here/wine-prefix.sh" wait
printf 'dpi-run.sh: %s DPI on a %s screen (%s)\n' "$dpi" "$screen" "$DISPLAY"
exec "$wine_run" "$@"
