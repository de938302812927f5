#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer,
# only the libraries they decode with) and runs each for a bounded time, two at a time:
#   scripts/fuzz.sh [SECONDS per target, default 25] [TARGET...]
# New inputs found go to build-fuzz/corpus/TARGET (the seeds in fuzz/corpus stay as they are);
# a failing input is kept as build-fuzz/crash-TARGET-*. Ends non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
shift || true

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVISTO_BUILD_FUZZ=ON -DCORVISTO_BUILD_TESTS=OFF -DCORVISTO_BUILD_BENCH=OFF \
    -DCORVISTO_BUILD_APP=OFF -DCORVISTO_BUILD_TOOLS=OFF >/dev/null
# Only the targets and the libraries they link, not the command line tools.
cmake --build build-fuzz -j2 --target fuzz/all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in build-fuzz/fuzz/fuzz_*; do
        targets+=("${binary#build-fuzz/fuzz/fuzz_}")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fuzz() {
    local name=$1
    mkdir -p "build-fuzz/corpus/$name"
    "build-fuzz/fuzz/fuzz_$name" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
        -dict="fuzz/$name.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$name-" >"$logs/$name" 2>&1
}

declare -A status
names=()
running=()
for name in "${targets[@]}"; do
    if [ ${#running[@]} -ge 2 ]; then
        wait "${running[0]}" && status[${names[0]}]=0 || status[${names[0]}]=$?
        running=("${running[@]:1}")
        names=("${names[@]:1}")
    fi
    fuzz "$name" &
    running+=($!)
    names+=("$name")
done
for index in "${!running[@]}"; do
    wait "${running[$index]}" && status[${names[$index]}]=0 || status[${names[$index]}]=$?
done

failed=0
for name in "${targets[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name" | tail -1)
    if [ "${status[$name]}" -eq 0 ]; then
        echo "fuzz $name: ${runs:-?} executions in ${seconds} s, no failure"
    else
        failed=1
        echo "fuzz $name: FAILED after ${runs:-?} executions; the log:"
        tail -n 60 "$logs/$name"
    fi
done
exit $failed
