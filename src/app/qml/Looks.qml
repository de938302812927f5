// Colours and sizes shared by the screens.
pragma Singleton
import QtQuick

QtObject {
    /// Windows narrower than this use the compact (phone) layout.
    readonly property int compactWidth: 600
    /// Behind thumbnails and buttons while images load or when they fail.
    readonly property color cardColor: "#e5e5ea"
    /// Behind the browser's cards and rows.
    readonly property color pageColor: "white"
    readonly property color systemBlue: "#007aff"
    readonly property color systemGray: "#8e8e93"

    function isCompact(width: real): bool {
        return width < compactWidth
    }
}
