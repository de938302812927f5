# `cpack -G DEB` (or the `package` target): a Debian package that apt can install on a fresh
# machine. Shared libraries are found by dpkg-shlibdeps; what the app loads at run time (QML
# modules, the X11/Wayland platform plugins, fonts) is listed here, since no linker sees it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvisto)
set(CPACK_PACKAGE_VENDOR "Corvisto")
set(CPACK_PACKAGE_CONTACT "Corvisto developers <developers@corvisto.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Device mockups from your screenshots")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvisto puts screenshots into pictures of phones, tablets, laptops and watches: pick a \
device from a catalogue, drop pictures into its screens, style the scene and export one \
high-resolution PNG or JPEG. Includes the corvisto command and a catalogue service with a sample \
catalogue.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(corvisto_runtime_packages
    qt6-qpa-plugins
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
    qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    libqt6svg6
    fonts-urw-base35 fonts-dejavu-core)
list(JOIN corvisto_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The on-screen keyboard only matters on touch machines without a keyboard; Wayland sessions
# run natively with the Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qml6-module-qtquick-virtualkeyboard, qt6-virtualkeyboard-plugin, qt6-wayland, fonts-noto-core")
include(CPack)
