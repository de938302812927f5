#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need. Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # static checks
  clang-format clang-tidy
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # core libraries
  libvips-dev libcurl4-openssl-dev nlohmann-json3-dev libexpected-dev zlib1g-dev
  libfontconfig-dev libpango1.0-dev libglib2.0-dev libcpp-httplib-dev libssl-dev libboost-dev
  # tests and benchmarks (nginx: the deploy test runs it in front of two catalogue servers)
  libgtest-dev libgmock-dev libbenchmark-dev nginx
  # fonts: "Times-Roman" (Nimbus Roman), Arabic, Hebrew and other scripts, CJK, colour emoji
  fonts-urw-base35 fonts-noto-core fonts-wqy-microhei fonts-dejavu-core fonts-noto-color-emoji
  # application
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qtquick-shapes qml6-module-qttest
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qt-labs-folderlistmodel
  qml6-module-qt-labs-platform qml6-module-qtquick-virtualkeyboard
  qt6-virtualkeyboard-plugin libgl-dev
  xvfb xauth
  # packaging: the icon's PNG sizes, the .deb's library dependencies, checks of the desktop
  # entry, the AppStream metadata and the file type
  librsvg2-bin dpkg-dev desktop-file-utils appstream shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
