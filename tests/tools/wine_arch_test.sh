#!/bin/sh
# Which Windows build tools/wine-arch.sh picks, with its 32-bit check pointed
# at stand-in programs: one the kernel refuses to execute, a missing one, one
# that fails and one that runs. The 64-bit check uses the real 64-bit Wine.
#   wine_arch_test.sh SOURCE_DIR WORK_DIR
set -u
script="$1/tools/wine-arch.sh"
work="$2"
rm -rf "$work"
mkdir -p "$work"

# Bytes no binary format of the kernel accepts: executing them fails with
# "Exec format error", as a 32-bit program does on a host without 32-bit support.
printf '\177ELF\002\001\001\000garbage that is no program' >"$work/refused"
printf '#!/bin/sh\necho "wine-8.0"\n' >"$work/runs"
printf '#!/bin/sh\necho "wine: could not load ntdll.so" >&2\nexit 3\n' >"$work/fails"
chmod +x "$work/refused" "$work/runs" "$work/fails"

failures=0
# check NAME PROBE FORCED COMMAND EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR_TEXT
check() {
    name="$1" probe="$2" forced="$3" command="$4" status="$5" stdout="$6" stderr="$7"
    out=$(MC_WINE32_PROBE="$probe" MC_WINE_ARCH="$forced" sh "$script" "$command" 2>"$work/err")
    got=$?
    err=$(cat "$work/err")
    if [ "$got" -ne "$status" ] || [ "$out" != "$stdout" ]; then
        echo "[FAIL] $name: exit $got and output '$out', expected exit $status and '$stdout' (stderr: $err)"
        failures=$((failures + 1))
    elif ! printf '%s' "$err" | grep -qF -- "$stderr"; then
        echo "[FAIL] $name: stderr does not say '$stderr': $err"
        failures=$((failures + 1))
    else
        echo "[ok] $name: $err"
    fi
}

check "a refused 32-bit loader picks the 64-bit build" \
    "$work/refused" "" choose 0 win64 "using the 64-bit build under 64-bit Wine (win64): this host's kernel does not run 32-bit programs ($work/refused: Exec format error)"
check "a refused 32-bit loader leaves the 64-bit build alone to run" \
    "$work/refused" "" runnable 0 win64 "running the 64-bit build only"
check "a 32-bit loader that runs picks the 32-bit build" \
    "$work/runs" "" choose 0 win32 "using the 32-bit build (win32)"
check "a 32-bit loader that runs lets both builds run, the 32-bit one first" \
    "$work/runs" "" runnable 0 "win32 win64" "running both builds"
check "a missing 32-bit Wine is an error, not a switch" \
    "$work/absent" "" choose 1 "" "32-bit Wine is not installed"
check "a 32-bit Wine that fails on a host that runs 32-bit programs is an error" \
    "$work/fails" "" runnable 1 "" "could not load ntdll.so"
check "forcing win32 where the kernel refuses it fails with the reason" \
    "$work/refused" win32 choose 1 "" "MC_WINE_ARCH=win32 cannot run here: this host's kernel does not run 32-bit programs"
check "forcing win64 runs the 64-bit build only, whatever the 32-bit check would say" \
    "$work/absent" win64 runnable 0 win64 "running the win64 build only, as MC_WINE_ARCH asks"
check "forcing an unknown build is refused" \
    "$work/runs" win16 choose 1 "" "MC_WINE_ARCH must be win32 or win64"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
