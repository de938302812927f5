#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and runs the installed
# programs from there: the command renders with the bundled placeholders and sample catalogue,
# the app (offscreen) shows the sample catalogue it serves itself. Also checks that the desktop
# integration landed where the desktop looks for it and that the file type is understood.
#   packaging/test-installed.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/staged" >/dev/null
# A moved prefix proves the programs look relative to themselves.
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
app_id=org.corvisto.Corvisto

for file in bin/corvisto bin/corvisto-app bin/corvisto-catalogue-server \
    share/corvisto/resources/wave1.jpg share/corvisto/resources/cv_glyph.png \
    share/corvisto/resources/sample/catalogue.json \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/mime/packages/$app_id.xml share/icons/hicolor/scalable/apps/$app_id.svg \
    share/icons/hicolor/48x48/apps/$app_id.png share/icons/hicolor/256x256/apps/$app_id.png \
    share/man/man1/corvisto.1.gz share/man/man1/corvisto-app.1.gz \
    share/man/man1/corvisto-catalogue-server.1.gz share/bash-completion/completions/corvisto \
    share/zsh/vendor-completions/_corvisto; do
    [ -e "$prefix/$file" ] || fail "$file was not installed"
done

# The composition type: shared-mime-info compiles our entry and matches the suffix.
update-mime-database "$prefix/share/mime"
grep -q ":application/vnd.corvisto.composition+json:\*\.corvisto\.json" \
    "$prefix/share/mime/globs2" || fail "the composition file type is not registered"

# Run from an unrelated folder, with nothing pointing at the build or the sources.
cd "$work"
unset CORVISTO_RESOURCES CORVISTO_CATALOGUE_URL CORVISTO_BIN_DIR
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
    XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$prefix/bin/corvisto" render --catalogue "$prefix/share/corvisto/resources/sample/catalogue.json" \
    --mockup iphone-14-pro --max-size 400 -o "$work/render.png" >/dev/null ||
    fail "the installed corvisto could not render with the bundled placeholders"
[ -s "$work/render.png" ] || fail "the installed corvisto wrote nothing"

QT_QPA_PLATFORM=offscreen timeout 120 "$prefix/bin/corvisto-app" --size 900x700 \
    --screenshot "$work/app.png" 2>"$work/app.log" ||
    { cat "$work/app.log" >&2; fail "the installed app did not show the sample catalogue"; }
[ -s "$work/app.png" ] || fail "the installed app saved no screenshot"
# The installed completion asks the installed command.
reply=$(PATH=$prefix/bin:$PATH bash -c 'source "$1"; COMP_WORDS=(corvisto ren); COMP_CWORD=1
    _corvisto; echo "${COMPREPLY[*]}"' - "$prefix/share/bash-completion/completions/corvisto")
[ "$reply" = render ] || fail "bash completion offered \"$reply\" for \"ren\""

# Opening files as a file manager does, while the app runs: the second launch hands a
# composition and two pictures to the running app and ends.
cp "$prefix/share/corvisto/resources/wave1.jpg" "$work/one.jpg"
cp "$prefix/share/corvisto/resources/wave2.jpg" "$work/two.jpg"
echo '{"mockupId": "iphone-14-pro", "flip": true}' >"$work/poster.corvisto.json"
QT_QPA_PLATFORM=offscreen "$prefix/bin/corvisto-app" 2>"$work/running.log" &
running=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/corvisto/app.socket" ] && break
    sleep 0.1
done
QT_QPA_PLATFORM=offscreen timeout 30 "$prefix/bin/corvisto-app" "$work/poster.corvisto.json" \
    one.jpg "file://$work/two.jpg" || fail "the second launch did not hand its files over"
for _ in $(seq 50); do
    grep -q "opened 3 files handed over" "$work/running.log" && break
    sleep 0.1
done
kill "$running"
wait "$running" 2>/dev/null || true
grep -q "opened 3 files handed over" "$work/running.log" ||
    { cat "$work/running.log" >&2; fail "the running app did not receive the files"; }
echo "installed programs ran from $prefix"
