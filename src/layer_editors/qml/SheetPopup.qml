// The frame of every editor sheet: the whole window on a phone, a centred panel on wider
// windows; modal, closed only by its own buttons (and Escape where the sheet allows it).
// A sheet is destroyed when it closes.
import QtQuick
import QtQuick.Controls
import Corvisto

Popup {
    id: root

    readonly property bool compact: Looks.isCompact(parent ? parent.width : 0)
    /// The panel's largest size on wide windows.
    property real panelWidth: 720
    property real panelHeight: 820

    parent: Overlay.overlay
    modal: true
    // Takes the keyboard when it opens, so Escape reaches it.
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: compact ? 0 : Math.round((parent.width - width) / 2)
    y: compact ? 0 : Math.round((parent.height - height) / 2)
    width: compact ? parent.width : Math.min(parent.width - 60, panelWidth)
    height: compact ? parent.height : Math.min(parent.height - 40, panelHeight)
    padding: 16
    topPadding: 8
    // Each opening makes a new sheet (and view model) from the editor's current configuration.
    onClosed: destroy()

    background: Rectangle {
        radius: root.compact ? 0 : 12
        color: "white"
    }
}
