#!/usr/bin/env bash
# Whole-process render times of two builds of `corvisto`, run alternately on the sample
# catalogue: bench/compare.sh BASELINE NEW [RUNS]
#
# BASELINE and NEW are `corvisto` executables (or folders holding one). Each row renders one
# mockup with bench/composition.json (gradient, glare, shadow, a caption) at preview size and at
# export size, RUNS times per build (default 7) after one untimed run that fills the caches.
# Prints the median wall time and CPU time (user + system, steadier on a busy machine) of each
# build, and NEW's speed-up (BASELINE / NEW) in each.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 BASELINE NEW [RUNS]" >&2
    exit 2
fi

executable() {
    if [[ -d $1 ]]; then
        echo "$1/corvisto"
    else
        echo "$1"
    fi
}

baseline=$(executable "$1")
new=$(executable "$2")
runs=${3:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
catalogue=$root/resources/sample/catalogue.json
composition=$root/bench/composition.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each build keeps its own caches, away from the user's.
mkdir -p "$work/baseline" "$work/new"

for binary in "$baseline" "$new"; do
    if [[ ! -x $binary ]]; then
        echo "not an executable: $binary" >&2
        exit 2
    fi
done

# Wall and CPU seconds (user + system) of one render: run_once BUILD MOCKUP SIZE_ARGUMENT...
run_once() {
    local build=$1 mockup=$2
    shift 2
    local binary=$baseline
    [[ $build == new ]] && binary=$new
    XDG_CACHE_HOME=$work/$build/cache /usr/bin/time -f '%e %U %S' -o "$work/time" \
        "$binary" render --catalogue "$catalogue" --mockup "$mockup" \
        --composition "$composition" "$@" -o "$work/$build/out.png" >/dev/null 2>&1
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-22s %10s %10s %8s   %10s %10s %8s\n' "row" "base wall" "new wall" "speed-up" \
    "base cpu" "new cpu" "speed-up"
for mockup in iphone-14-pro devices-trio ipad-pro-desk; do
    for size in preview export; do
        arguments=()
        [[ $size == export ]] && arguments=(--export)
        : >"$work/baseline.times"
        : >"$work/new.times"
        run_once baseline "$mockup" "${arguments[@]}" >/dev/null
        run_once new "$mockup" "${arguments[@]}" >/dev/null
        for ((i = 0; i < runs; i++)); do
            run_once baseline "$mockup" "${arguments[@]}" >>"$work/baseline.times"
            run_once new "$mockup" "${arguments[@]}" >>"$work/new.times"
        done
        row=()
        for column in 1 2; do
            a=$(cut -d' ' -f$column "$work/baseline.times" | median)
            b=$(cut -d' ' -f$column "$work/new.times" | median)
            row+=("$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0 ? a / b : 0) }')")
        done
        printf '%-22s %10.3f %10.3f %7.2fx   %10.3f %10.3f %7.2fx\n' "$mockup $size" "${row[@]}"
    done
done
