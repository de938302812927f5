#!/usr/bin/env bash
# Installs what is needed, builds, and renders a sample composition.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh build

build/bin/corvisto catalogue resources/sample/catalogue.json
