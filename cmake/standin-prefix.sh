#!/bin/sh
# Makes WINEPREFIX a prefix in which the WebBrowser class is the scripted
# stand-in browser (tests/standin): created by wine-prefix.sh with the same
# settings as every other prefix, then the class's in-process server is
# pointed at the stand-in DLL. Programs started in this prefix that create
# the WebBrowser control get the stand-in; every other prefix keeps Wine's.
#   standin-prefix.sh DLL     (WINEPREFIX and MC_WINE_ARCH from the caller; needs DISPLAY)
# The registration is written on every call: Wine rewrites the class's entry
# whenever it updates a prefix after an upgrade.
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${MC_WINE_ARCH:?MC_WINE_ARCH must be set to win32 or win64}"
here=$(dirname "$0")
dll="${1:?usage: standin-prefix.sh DLL}"
[ -f "$dll" ] || { echo "standin-prefix.sh: no stand-in browser at $dll" >&2; exit 2; }
dll=$(cd "$(dirname "$dll")" && pwd)/$(basename "$dll")
windows_path="Z:$(printf '%s' "$dll" | tr / '\\')"
key='HKCR\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'

sh "$here/wine-prefix.sh" init
sh "$here/wine-prefix.sh" run reg add "$key" /ve /d "$windows_path" /f >/dev/null
sh "$here/wine-prefix.sh" run reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null
printf 'standin-prefix.sh: the WebBrowser class of %s is %s\n' "$WINEPREFIX" "$windows_path"
