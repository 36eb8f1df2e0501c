#!/bin/sh
# Which Windows build this host can run under Wine, and the fixed Wine
# programs of each build. Every Wine call of the project goes through the
# loader and server named here: installing 64-bit Wine changes what a plain
# "wine" or "wineserver" resolves to.
#
#   wine-arch.sh choose       the build for the demo and the benchmarks: win32
#                             where this host runs 32-bit programs, otherwise
#                             win64; one line on stderr says which and why
#   wine-arch.sh runnable     every build this host can run, win32 first
#   wine-arch.sh loader ARCH  the Wine loader of win32 or win64
#   wine-arch.sh server ARCH  the matching wineserver
#
# Only the kernel's refusal to execute the 32-bit Wine loader ("Exec format
# error") selects win64. A 32-bit Wine that is missing or does not start on a
# host that runs 32-bit programs is an error, never a silent switch.
#
# MC_WINE_ARCH=win32|win64 forces the choice; forcing win32 where it cannot
# run fails with the reason. MC_WINE32_PROBE names the 32-bit program the
# check executes (the 32-bit Wine loader unless set).
set -e
set -f  # probe output is split into words, never expanded as file names

loader_of() {
    case "$1" in
        win32) echo /usr/lib/wine/wine ;;
        win64) echo /usr/lib/wine/wine64 ;;
        *) echo "wine-arch.sh: unknown Windows build '$1' (win32 or win64)" >&2; return 2 ;;
    esac
}

server_of() {
    case "$1" in
        win32) echo /usr/lib/wine/wineserver32 ;;
        win64) echo /usr/lib/wine/wineserver64 ;;
        *) echo "wine-arch.sh: unknown Windows build '$1' (win32 or win64)" >&2; return 2 ;;
    esac
}

# Executes "$1 --version" and prints one word and, after it, what went wrong:
#   runs      the program ran and succeeded
#   noexec    the kernel refused to execute it (Exec format error)
#   missing   there is no such program
#   fails     it ran and failed; its output follows
# The check runs through Python because a shell given a file the kernel
# refuses may try to read it as a script instead of reporting the refusal.
probe() {
    python3 - "$1" <<'PY'
import errno, subprocess, sys
try:
    result = subprocess.run([sys.argv[1], "--version"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=120)
except OSError as error:
    if error.errno == errno.ENOEXEC:
        print("noexec", error.strerror)
    elif error.errno == errno.ENOENT:
        print("missing", error.strerror)
    else:
        print("fails", error.strerror)
    sys.exit(0)
except subprocess.TimeoutExpired:
    print("fails did not answer within 120 seconds")
    sys.exit(0)
output = result.stdout.decode("utf-8", "replace").strip()
if result.returncode == 0:
    print("runs", output)
else:
    print("fails", f"exit code {result.returncode}: {output}")
PY
}

# Sets can32 to yes or no, and why32 to the reason; fails for a 32-bit Wine
# that is missing or broken on a host that runs 32-bit programs.
check_win32() {
    probe32="${MC_WINE32_PROBE:-$(loader_of win32)}"
    set -- $(probe "$probe32")
    verdict="$1"
    shift
    case "$verdict" in
        runs) can32=yes; why32="this host runs 32-bit programs and 32-bit Wine starts ($*)" ;;
        noexec) can32=no; why32="this host's kernel does not run 32-bit programs ($probe32: $*)" ;;
        missing)
            echo "wine-arch.sh: 32-bit Wine is not installed ($probe32: $*); run tools/setup.sh" >&2
            return 1 ;;
        *)
            echo "wine-arch.sh: 32-bit Wine does not start on this host, which runs 32-bit programs" >&2
            echo "  $probe32 --version: $*" >&2
            echo "  reinstall it with tools/setup.sh (packages wine and wine32:i386)" >&2
            return 1 ;;
    esac
}

check_win64() {
    set -- $(probe "$(loader_of win64)")
    verdict="$1"
    shift
    if [ "$verdict" != runs ]; then
        echo "wine-arch.sh: 64-bit Wine does not start ($(loader_of win64): $*); run tools/setup.sh (package wine64)" >&2
        return 1
    fi
}

# The forced build, checked; prints nothing when none is forced.
forced() {
    case "${MC_WINE_ARCH:-}" in
        "") return 0 ;;
        win32)
            check_win32
            if [ "$can32" != yes ]; then
                echo "wine-arch.sh: MC_WINE_ARCH=win32 cannot run here: $why32" >&2
                return 1
            fi ;;
        win64) check_win64 ;;
        *) echo "wine-arch.sh: MC_WINE_ARCH must be win32 or win64, not '$MC_WINE_ARCH'" >&2; return 1 ;;
    esac
    echo "$MC_WINE_ARCH"
}

case "${1:-}" in
    choose)
        arch=$(forced)
        if [ -n "$arch" ]; then
            echo "wine-arch.sh: using the $arch build, as MC_WINE_ARCH asks" >&2
            echo "$arch"
            exit 0
        fi
        check_win32
        if [ "$can32" = yes ]; then
            echo "wine-arch.sh: using the 32-bit build (win32): $why32" >&2
            echo win32
        else
            check_win64
            echo "wine-arch.sh: using the 64-bit build under 64-bit Wine (win64): $why32" >&2
            echo win64
        fi ;;
    runnable)
        arch=$(forced)
        if [ -n "$arch" ]; then
            echo "wine-arch.sh: running the $arch build only, as MC_WINE_ARCH asks" >&2
            echo "$arch"
            exit 0
        fi
        check_win32
        check_win64
        if [ "$can32" = yes ]; then
            echo "wine-arch.sh: running both builds: $why32" >&2
            echo "win32 win64"
        else
            echo "wine-arch.sh: running the 64-bit build only: $why32" >&2
            echo win64
        fi ;;
    loader) loader_of "${2:-}" ;;
    server) server_of "${2:-}" ;;
    *)
        echo "usage: wine-arch.sh choose | runnable | loader ARCH | server ARCH" >&2
        exit 2 ;;
esac
