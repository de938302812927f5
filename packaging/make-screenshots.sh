#!/usr/bin/env bash
# Remakes the AppStream screenshots in packaging/screenshots from the app's own screenshot runs:
# the browser from `corvisto-app --screenshot` on the bundled sample catalogue, the editor from
# the editor's screen test. Run after a build: packaging/make-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
    XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p packaging/screenshots
# The introduction is for people, not for the catalogue's pictures.
mkdir -p "$XDG_CONFIG_HOME/corvisto"
echo '{"hasShownIntro": true}' >"$XDG_CONFIG_HOME/corvisto/preferences.json"
"$build/bin/corvisto-app" --size 1180x820 --screenshot packaging/screenshots/browser.png
CORVISTO_SCREENSHOT_DIR=$work CORVISTO_BIN_DIR=$build/bin "$build/tests/editor_tests" \
    --gtest_filter='EditorScreenTest.ATabletShowsEverySectionInA370Column' >/dev/null
cp "$work/editor-tablet-trio.png" packaging/screenshots/editor.png
echo "wrote packaging/screenshots/browser.png and editor.png"
