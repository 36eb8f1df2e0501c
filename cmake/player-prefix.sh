#!/bin/sh
# Makes WINEPREFIX a stand-in browser prefix (standin-prefix.sh) whose
# Pictures folder lies in HOME, a folder of the build tree: the tests of the
# player's screenshots write there and nowhere else. A fresh prefix links
# its user's Pictures to the Pictures folder of the HOME it was made with,
# or to HOME itself; the link is pointed at HOME/Pictures on every call, so
# that a prefix made or updated with another HOME is mended.
#   player-prefix.sh DLL     (WINEPREFIX, MC_WINE_ARCH and HOME from the caller; needs DISPLAY)
set -e
: "${WINEPREFIX:?WINEPREFIX must be set}"
: "${HOME:?HOME must be set}"
here=$(dirname "$0")
dll="${1:?usage: player-prefix.sh DLL}"
mkdir -p "$HOME/Pictures"
sh "$here/standin-prefix.sh" "$dll"
for user in "$WINEPREFIX"/drive_c/users/*; do
    [ "$(basename "$user")" = Public ] && continue
    pictures="$user/Pictures"
    if [ -L "$pictures" ] || [ ! -e "$pictures" ]; then
        ln -sfn "$HOME/Pictures" "$pictures"
    fi
    printf 'player-prefix.sh: %s is %s\n' "$pictures" "$(readlink -f "$pictures")"
done
