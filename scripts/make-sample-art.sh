#!/usr/bin/env bash
# Rebuilds the generated art and rewrites resources/ with it: scripts/make-sample-art.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target corvisto-sample-art
"$build/bin/corvisto-sample-art" resources
