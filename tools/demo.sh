#!/bin/sh
# Runs the shell under Wine, saves a screenshot of every window it shows into
# BUILD/demo and closes it cleanly. Needs an X display (the Makefile provides one).
#   tools/demo.sh BUILD_DIR
set -e
build=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
out="$build/demo"
mkdir -p "$out"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree="
here=$(cd "$(dirname "$0")/.." && pwd)
sh "$here/cmake/wine-prefix.sh" init
winctl() { wine "$build/tests/system/mc-winctl.exe" "$@" | tr -d '\r'; }

# Screenshot of one window: shot NAME "x y width height"
shot() {
    set -- "$1" $2
    import -window root -crop "${4}x${5}+${2}+${3}" +repage "$out/$1.png"
    echo "demo: saved $out/$1.png (${4}x${5} at ${2},${3})"
}

echo "demo: starting the shell"
wine "$build/MicroClient.exe" &
shell=$!

login=$(winctl wait qelvo Vantrel 30000) || { echo "demo: the login window did not appear" >&2; kill $shell; exit 1; }
sleep 2
shot login "$login"
import -window root "$out/screen.png"
echo "demo: saved $out/screen.png (the whole screen)"

echo "demo: closing the shell"
winctl close qelvo Vantrel >/dev/null
status=0
wait $shell || status=$?
echo "demo: the shell exited with code $status"
exit $status
