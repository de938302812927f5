// An alert of the editor: a title, a message, "Cancel" and optionally one action.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Corvisto

Dialog {
    id: root

    property string message
    property string cancelText: "Cancel"
    /// The second button; none when empty.
    property string actionText
    property bool destructive: false
    /// Bound to the editor's flag: the alert opens when it turns on.
    property bool shown: false

    signal actionChosen
    signal dismissed

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 320)
    modal: true
    closePolicy: Popup.CloseOnEscape
    onShownChanged: if (shown)
        open()
    onClosed: dismissed()
    onAccepted: actionChosen()
    // Drawn plainly: the style's raised background needs shader effects.
    background: Rectangle {
        radius: 12
        color: "white"
    }
    contentItem: Label {
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.message
    }
    footer: DialogButtonBox {
        Button {
            objectName: root.objectName + "Cancel"
            text: root.cancelText
            flat: true
            onClicked: root.reject()
        }
        Button {
            objectName: root.objectName + "Action"
            visible: root.actionText !== ""
            text: root.actionText
            flat: true
            Material.foreground: root.destructive ? "#ff3b30" : Looks.systemBlue
            onClicked: root.accept()
        }
    }
}
