#!/usr/bin/env bash
# Installs what is needed, builds the programs (not the tests), serves the bundled sample
# catalogue on a free loopback port and runs the app against it. Without a display, or with
# --headless, it renders a sample composition from the service instead and prints where the
# picture is.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
if [ "${1:-}" = "--headless" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    headless=1
fi

scripts/install-deps.sh
scripts/build.sh build -DCORVISTO_BUILD_TESTS=OFF -DCORVISTO_BUILD_BENCH=OFF

server_log=$(mktemp)
build/bin/corvisto-catalogue-server --root resources/sample --port 0 >"$server_log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$server_log"' EXIT

url=""
for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$server_log")
    [ -n "$url" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "the sample catalogue service did not start" >&2
    exit 1
fi
echo "sample catalogue served at $url"
export CORVISTO_CATALOGUE_URL=$url

if [ "$headless" = 0 ] && [ -x build/bin/corvisto-app ]; then
    build/bin/corvisto-app
else
    picture=$PWD/build/sample-mockup.png
    build/bin/corvisto render --catalogue "$url" --mockup iphone-14-pro --export \
        -o "$picture" >/dev/null
    echo "rendered sample mockup: $picture"
fi
