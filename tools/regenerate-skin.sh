#!/bin/sh
# Redraws the shipped skin's pictures and the program icon with the artwork
# generator (skin/generator), stores the pictures Zopfli-compressed and
# records what they show. Run it from anywhere after changing the art on
# purpose; commit the pictures, resources/app.ico and
# tests/skin/picture_pixels.sha256 together.
#
# The generator writes plain PNGs; zopflipng (Debian's zopfli package)
# stores the same pixels in about two thirds of the bytes, which is slow
# (half a minute for the login background), so the build and the tests
# never do it: the tests compare the pictures' decoded pixels instead.
set -e
cd "$(dirname "$0")/.."
command -v zopflipng >/dev/null || { echo "regenerate-skin.sh: zopflipng is missing (apt-get install zopfli)" >&2; exit 2; }

# The generator as the native build makes it: the build the skin tests
# compare the committed pictures with.
cmake --preset native >/dev/null
cmake --build --preset native --target skin_generator
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/native/skin/generator/skin_generator "$work" resources/app.ico
for picture in "$work"/*.png; do
    zopflipng -y "$picture" "skin/$(basename "$picture")" >/dev/null
done
/usr/bin/python3 tests/skin/check_skin.py --record-pixels tests/skin/picture_pixels.sha256
echo "regenerate-skin.sh: pictures redrawn into skin/, icon into resources/app.ico"
