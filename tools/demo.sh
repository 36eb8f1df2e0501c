#!/bin/sh
# make demo: runs the shell under Wine against a small demo site served on
# the loopback interface, saves a screenshot of every window it shows into
# build/ARCH/demo and ends it cleanly. The login window is shown with Wine's
# own browser. Wine runs no page scripts and does not submit the login form,
# so the game window is reached in a second Wine prefix whose browser is the
# scripted stand-in of the system tests (tests/standin): its login page
# navigates to the game's address as the signed-in page would.
#   tools/demo.sh              choose the build, build what the demo needs, play it
#   tools/demo.sh play BUILD   play the demo of a built tree (needs an X display)
# The 32-bit shell is shown where this host runs 32-bit programs, otherwise
# the 64-bit build under 64-bit Wine (tools/wine-arch.sh says which and why).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != play ]; then
    cd "$here"
    arch=$(sh tools/wine-arch.sh choose)
    export MC_WINE_ARCH=$arch WINEPREFIX="$here/build/$arch/wineprefix"
    # Wine must start before the build is worth doing.
    sh cmake/wine-prefix.sh init
    cmake --preset "$arch" >/dev/null
    cmake --build --preset "$arch" --target MicroClient mc-winctl mc_pack_host mc_standin_browser
    exec sh cmake/with-display.sh sh tools/demo.sh play "build/$arch"
fi

build=$(cd "${2:?usage: demo.sh play BUILD_DIR}" && pwd)
out="$build/demo"
mkdir -p "$out"
: "${MC_WINE_ARCH:?}" "${WINEPREFIX:?}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree="
wine() { sh "$here/cmake/wine-prefix.sh" run "$@"; }
# mc-winctl's output without carriage returns, and its exit status.
winctl() {
    result=$(wine "$build/tests/system/mc-winctl.exe" "$@" 2>/dev/null) && status=0 || status=$?
    [ -z "$result" ] || printf '%s\n' "$result" | tr -d '\r'
    return $status
}

# The demo site: the login page, the game page and the customer-service page.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/tools/demo-site" >/dev/null 2>&1 &
server=$!
shell=""
# The prefix of the second part, in which the WebBrowser class is the stand-in.
standin_prefix="$build/wineprefix-standin"
cleanup() {
    [ -n "$shell" ] && kill "$shell" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    WINEPREFIX="$standin_prefix" sh "$here/cmake/wine-prefix.sh" kill
}
trap cleanup EXIT
site="http://127.0.0.1:$port"

# stamp NAME LOGIN: a copy of the shell whose launch block names the demo site.
stamp() {
    "$build/host-tools/mc-pack" stamp --login "$2" --service "$site/service.html" \
        -o "$out/$1.exe" "$build/MicroClient.exe" >/dev/null
}

# shot NAME "x y width height": a screenshot of one window's rectangle.
shot() {
    set -- "$1" $2
    import -window root -crop "${4}x${5}+${2}+${3}" +repage "$out/$1.png"
    echo "demo: saved $out/$1.png (${4}x${5} at ${2},${3})"
}

fail() { echo "demo: $*" >&2; exit 1; }

# wait_exit PID: the exit code of the shell; a shell still running after 30
# seconds is ended and counts as a failure.
wait_exit() {
    ( sleep 30; kill "$1" 2>/dev/null ) &
    timer=$!
    code=0
    wait "$1" || code=$?
    kill "$timer" 2>/dev/null || true
    return $code
}

# 1. The login window with the login page frame over its web area.
stamp login "$site/login.html"
echo "demo: starting the shell with the login page $site/login.html"
sh "$here/cmake/wine-prefix.sh" run "$out/login.exe" &
shell=$!
login=$(winctl wait qelvo Vantrel 30000) || fail "the login window did not appear (is another copy of the shell running?)"
frame=$(winctl wait qelvo PiskWindow 10000) || fail "the login page frame did not appear"
sleep 2
# The login window is shown before start-up centres it: its place is read again.
login=$(winctl wait qelvo Vantrel 1000)
frame=$(winctl wait qelvo PiskWindow 1000)
shot login "$login"
shot login-page-frame "$frame"
import -window root "$out/screen-login.png"
winctl close qelvo Vantrel >/dev/null
wait_exit "$shell" || fail "the shell exited with code $?"
shell=""
echo "demo: the login window closed and the shell exited with code 0"

# 2. The login page navigates to the game's address, which holds the
# hand-off keyword: the shell cancels it and opens the game window. From here
# on the shell runs in the stand-in prefix.
export WINEPREFIX="$standin_prefix"
sh "$here/cmake/standin-prefix.sh" "$build/tests/standin/mc-standin-browser.dll"
stamp game "$site/login.html"
echo "demo: starting the shell with the stand-in browser and the login page $site/login.html"
sh "$here/cmake/wine-prefix.sh" run "$out/game.exe" &
shell=$!
winctl wait qelvo Vantrel 30000 >/dev/null || fail "the login window did not appear in the stand-in prefix"
winctl wait qelvo PiskWindow 10000 >/dev/null || fail "the login page frame did not appear"
play="$site/play.html?account=demo&password=&client=pc"
page=""
for i in $(seq 1 50); do
    page=$(winctl page qelvo PiskWindow "$play") && break
    sleep 0.2
done
[ "$page" = cancelled ] || fail "the login page's navigation to $play was not handed off (${page:-no stand-in browser})"
echo "demo: the login page navigated to $play; the shell cancelled it and opened the game window"
game=$(winctl wait qelvo qelvo 30000) || fail "the game window did not appear"
sleep 1
# The game page finishes loading with a titled document: the title label shows the client title.
winctl complete qelvo qelvo "Vantrel - the realm" || fail "the game page could not be completed"
sleep 2
echo "demo: the game page was asked for:"
winctl calls qelvo qelvo | sed 's/^/demo:   /'
game=$(winctl wait qelvo qelvo 1000)
shot game "$game"
import -window root "$out/screen-game.png"

# 3. Closing asks first; "Yes" ends the program.
winctl close qelvo qelvo >/dev/null
box=$(winctl wait '#32770' 提示 10000) || fail "the exit question did not appear"
sleep 1
shot exit-question "$box"
winctl press 提示 6 >/dev/null || fail "could not answer the exit question"
status=0
wait_exit "$shell" || status=$?
shell=""
echo "demo: the game ended after the confirmation with exit code $status"
exit $status
