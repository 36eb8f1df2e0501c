#!/bin/sh
# Runs every fuzz target of the native build for a while, two at a time, at
# low priority. New inputs go to BUILD/fuzz-campaign/<target>/corpus; a crash
# leaves its input as BUILD/fuzz-campaign/<target>/crash-* and fails the run.
#   tools/fuzz-campaign.sh [SECONDS_PER_TARGET] [BUILD_DIR]
set -u
seconds=${1:-600}
build=$(cd "${2:-build/native}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out="$build/fuzz-campaign"
mkdir -p "$out"

run_one() {
    target=$1
    module=${target#fuzz_}
    dir="$out/$target"
    mkdir -p "$dir/corpus"
    seeds="$here/tests/fuzz/corpus/$module"
    [ -d "$seeds" ] || seeds=""
    # Seeds the test suite took from the build (the built shells, the packed skin).
    built="$build/fuzz-built-seeds/$module"
    [ -d "$built" ] || built=""
    # Brand's rewrite takes whole shells, which are larger than libFuzzer's default.
    limits=""
    [ "$module" = pack_rewrite ] && limits="-max_len=2097152"
    nice -n 19 "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 $limits \
        -artifact_prefix="$dir/" -print_final_stats=1 "$dir/corpus" $seeds $built >"$dir/log.txt" 2>&1
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$')
    echo "$target: exit $status, ${runs:-?} runs in ${seconds} s"
    return $status
}

failed=0
set -- $(cd "$build" && ls fuzz_* 2>/dev/null | grep -v '\.' )
while [ $# -gt 0 ]; do
    run_one "$1" & first=$!
    second=""
    if [ $# -gt 1 ]; then run_one "$2" & second=$!; fi
    wait $first || failed=1
    [ -n "$second" ] && { wait $second || failed=1; }
    shift; [ $# -gt 0 ] && shift
done
exit $failed
