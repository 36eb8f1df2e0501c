#!/bin/sh
# Builds the native core and both Windows builds, then runs every test this
# host can run: the native suite, and the Windows suite under each build's
# own Wine (both where the host runs 32-bit programs, the 64-bit one alone
# where it does not). Where 32-bit Wine cannot run, the checks of the shipped
# 32-bit file that need no Wine still run. MC_WINE_ARCH=win32|win64 runs the
# Windows suite of that build only.
set -e
cd "$(dirname "$0")/.."

archs=$(sh tools/wine-arch.sh runnable)

# Wine must start and make its prefix before the long build is worth doing.
for arch in $archs; do
    WINEPREFIX="$PWD/build/$arch/wineprefix" MC_WINE_ARCH=$arch sh cmake/wine-prefix.sh init
done

for preset in native win32 win64; do
    cmake --preset $preset >/dev/null
    cmake --build --preset $preset
done

status=0
summary=""
note() { summary="$summary
test.sh: $1"; }
run() {
    what="$1"
    shift
    if "$@"; then note "$what: passed"; else note "$what: FAILED"; status=1; fi
}

run "native suite" ctest --preset native
soak_ran=""
for arch in $archs; do
    if [ -z "$soak_ran" ]; then
        run "Windows suite against the $arch build" sh cmake/with-display.sh ctest --preset $arch
        soak_ran=$arch
    else
        # The long soak runs once, under the first build.
        run "Windows suite against the $arch build (the soak ran under $soak_ran only)" \
            sh cmake/with-display.sh ctest --preset $arch -LE soak
    fi
done
case " $archs " in
    *" win32 "*) ;;
    *) run "checks of the shipped 32-bit file that need no Wine (32-bit Wine cannot run here)" \
           ctest --preset win32 -LE wine ;;
esac
printf '%s\n' "$summary"
exit $status
