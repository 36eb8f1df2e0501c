#!/bin/sh
# Installs what building and testing MicroClient needs on Debian, and nothing
# that is already there. Safe to run any number of times.
set -e

packages="cmake make python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev libstb-dev doctest-dev zlib1g-dev \
clang libclang-rt-14-dev wine wine32:i386 wine64 fonts-wqy-microhei xvfb xauth x11-utils imagemagick osslsigncode openssl libpugixml-dev python3-pil"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
echo "setup: done"
