#!/bin/sh
# make bench: the native core benchmark, then the Windows benchmarks under
# Wine in a prefix of their own, for the build the demo would use.
set -e
cd "$(dirname "$0")/.."
arch=$(sh tools/wine-arch.sh choose)
build="build/$arch"
export MC_WINE_ARCH=$arch WINEPREFIX="$PWD/$build/bench/wineprefix"
sh cmake/wine-prefix.sh init

cmake --preset native >/dev/null
cmake --build --preset native --target bench_core
cmake --preset $arch >/dev/null
cmake --build --preset $arch --target bench_win32 MicroClient_startup bench_bare_window bench_layered_update
# The size figure is the shipped 32-bit shell's, whichever build runs here.
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target MicroClient
# Pillow's resize of the login background at 200%, the anchor of the
# resampler's figure, with Debian's own Python and python3-pil.
pillow=$(/usr/bin/python3 bench/pillow_resize.py skin/loginBg.png)
build/native/bench/bench_core skin build/native/bench/skin.zip "$pillow"
# A screen large enough for the login window at 200%, for the start-up at
# 192 DPI against 96.
MC_SCREEN=2880x1800 sh cmake/with-display.sh sh -c "$build/wine-run.sh $build/bench/bench_win32.exe && python3 bench/run_win32.py $build build/win32/MicroClient.exe"
