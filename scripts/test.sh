#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: once in the release build,
# once with AddressSanitizer and UndefinedBehaviorSanitizer on the core.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

scripts/build.sh build -DCORVISTO_BUILD_TESTS=ON -DCORVISTO_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure -j2 --timeout 300

# The sanitizer build covers the core and its tools; the Qt app is tested in the release build.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVISTO_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
ctest --test-dir build-asan --output-on-failure -j2 --timeout 600
