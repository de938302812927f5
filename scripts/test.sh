#!/usr/bin/env bash
# Installs what is needed, builds and runs the suites: the format check; the release build of
# the product, benchmarks and tools with its install and QML checks; clang-tidy over src/; every
# test under AddressSanitizer and UndefinedBehaviorSanitizer (asan); ThreadSanitizer over the code
# that crosses threads (tsan); when named, each libFuzzer target of fuzz/ for 25 s, two at a time
# (fuzz; `scripts/fuzz.sh SECONDS` for longer). Every suite runs even when an earlier one failed;
# the exit status is not 0 if any failed.
#   scripts/test.sh [SUITE...]   SUITE: format release tidy asan tsan fuzz
set -uo pipefail
cd "$(dirname "$0")/.."

suites=("$@")
# fuzz runs when named: a random search, it may stop on a new finding in any run, and CI's
# time on two cores has no room left for it.
[ ${#suites[@]} -gt 0 ] || suites=(format release tidy asan tsan)

# The CI build: the tests, warnings as errors. Unity builds compile each target's files a few
# at a time, which halves the compile time: most of it is spent in the same Qt, libvips, json
# and GoogleTest headers. Each test executable runs as a few shards, not one process per case.
common_options=(-DCORVISTO_BUILD_TESTS=ON -DCORVISTO_WARNINGS_AS_ERRORS=ON -DCMAKE_UNITY_BUILD=ON
                -DCORVISTO_TEST_SHARDS=4)
# Sanitizer builds add nothing to benchmarks and tools; -O1 keeps the tests quick and
# -g1 gives stack traces their lines without full debug information. Under -fsanitize GCC 12's
# flow analysis has reported false maybe-uninitialized warnings (inside std::regex); the release
# build holds the line on that one.
sanitizer_options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1 -Wno-error=maybe-uninitialized"
                   -DCORVISTO_BUILD_BENCH=OFF -DCORVISTO_BUILD_TOOLS=OFF)

# The code that crosses threads, as test executable and GoogleTest filter: the image
# downloader and cache, catalogue loading, the usage-signal client, the asset cache and
# prefetch, render coalescing, the editor's hand-offs to the main thread, live preview, and the
# catalogue server (the tests start the ThreadSanitizer build of it, whose report fails them).
tsan_runs=(
    "platform_tests ImageDownloaderTest.*:ImageCacheTest.*:TelemetryTest.*:CatalogueLoadingTest.*"
    "render_tests AssetCacheTest.*:PrefetchTest.*"
    "editing_tests RenderCoalescerTest.*"
    "editor_tests MockupDetailsViewModelTest.*:ImageSlotTest.*"
    "layer_editors_tests LivePreviewTest.*"
    "server_tests CatalogueServerTest.*:HostileClientsTest.*:StopSignal.*"
)

summary=()
failed=0

# step NAME COMMAND...: runs one step, records its wall and CPU seconds for the summary.
step() {
    local name=$1 status=0 timing
    shift
    echo "=== $name"
    exec 3>&1 4>&2
    timing=$( { TIMEFORMAT='%R %U %S'; time "$@" 1>&3 2>&4; } 2>&1 ) || status=$?
    exec 3>&- 4>&-
    read -r wall user sys <<<"$timing"
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
    local result=passed
    if [ "$status" -ne 0 ]; then
        result=FAILED
        failed=1
    fi
    summary+=("$(printf '%-16s %-6s %6.0f s wall %6s s cpu' "$name" "$result" "$wall" "$cpu")")
    return "$status"
}

# The tests run once, under the sanitizers: twice would not fit CI's time on two cores. The
# release build is what ships: the product, the benchmarks and tools, warnings as errors; its
# checks are the ones a sanitizer build cannot make (the installed tree, qmllint as installed).
release_configure() {
    # No debug information: nothing here reads it, and it costs compile and link time.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common_options[@]}" \
        -DCORVISTO_BUILD_APP=ON -DCORVISTO_BUILD_BENCH=ON \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
}
release_build() {
    release_configure && cmake --build build -j2 --target src/all bench/all tools/all packaging/all
}
release_tests() {
    ctest --test-dir build --output-on-failure -j2 --timeout 300 -E '_tests/[0-9]+$'
}

asan_build() {
    scripts/build.sh build-asan "${common_options[@]}" "${sanitizer_options[@]}" \
        -DCORVISTO_SANITIZE=ON
}
asan_tests() {
    # Leak detection is on by default; the Qt tests turn it off in their main (see there).
    # The sanitizers slow the product several times; the tests' bounded waits stretch to match.
    # packaging_installed is left to the release suite: it checks what an install puts where,
    # and its run of the app would report Qt's own allocations as leaks.
    CORVISTO_TEST_TIME_SCALE=4 ASAN_OPTIONS=abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j2 --timeout 600 -E '^packaging_installed$'
}

tsan_build() {
    local targets=(corvisto-catalogue-server)
    for run in "${tsan_runs[@]}"; do
        targets+=("${run%% *}")
    done
    # Warnings stay warnings here: GCC warns that Boost.Asio's memory fences are beyond
    # ThreadSanitizer (-Wtsan), which is a note about the checker, not about the code.
    cmake -S . -B build-tsan -G Ninja "${common_options[@]}" "${sanitizer_options[@]}" \
        -DCORVISTO_TSAN=ON -DCORVISTO_WARNINGS_AS_ERRORS=OFF >/dev/null &&
        cmake --build build-tsan -j2 --target "${targets[@]}"
}
tsan_tests() {
    local status=0
    # G_SLICE: GLib's slice allocator passes blocks between threads through caches of its own,
    # which ThreadSanitizer cannot see; plain malloc it can.
    for run in "${tsan_runs[@]}"; do
        echo "--- ${run%% *} --gtest_filter=${run#* }"
        CORVISTO_BIN_DIR=$PWD/build-tsan/bin QT_QPA_PLATFORM=offscreen CORVISTO_TEST_TIME_SCALE=4 \
        G_SLICE=always-malloc \
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
            "build-tsan/tests/${run%% *}" --gtest_filter="${run#* }" --gtest_brief=1 || status=1
    done
    return "$status"
}

# clang-tidy over src/ with the release build's compile commands.
tidy() {
    # The checks read the sources the build generates (moc, QML type registration).
    [ -f build/build.ninja ] || release_configure || return
    cmake --build build -j2 --target src/all && scripts/run-clang-tidy.sh build
}

begin=$SECONDS
step install scripts/install-deps.sh || {
    echo "installing the dependencies failed; nothing else can run" >&2
    exit 1
}
for suite in "${suites[@]}"; do
    case $suite in
        format) step format scripts/check-format.sh ;;
        release) step release-build release_build && step release-tests release_tests ;;
        asan) step asan-build asan_build && step asan-tests asan_tests ;;
        tsan) step tsan-build tsan_build && step tsan-tests tsan_tests ;;
        tidy) step clang-tidy tidy ;;
        fuzz) step fuzz scripts/fuzz.sh 25 ;;
        *) echo "unknown suite $suite (format release tidy asan tsan fuzz)" >&2; exit 2 ;;
    esac
done

echo
echo "=== summary (wall and CPU seconds per step)"
printf '%s\n' "${summary[@]}"
echo "total: $((SECONDS - begin)) s wall"
exit "$failed"
