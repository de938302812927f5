// Asks what becomes of unsaved changes before the editor goes: "Save", "Discard" or "Cancel".
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Corvisto

Dialog {
    id: root

    signal saveChosen
    signal discardChosen

    objectName: "unsavedAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 360)
    modal: true
    title: "Unsaved Changes"
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        radius: 12
        color: "white"
    }
    contentItem: Label {
        wrapMode: Text.Wrap
        text: "Do you want to save your changes to this mockup before you leave it?"
    }
    footer: DialogButtonBox {
        Button {
            objectName: "unsavedCancel"
            text: "Cancel"
            flat: true
            onClicked: root.close()
        }
        Button {
            objectName: "unsavedDiscard"
            text: "Discard"
            flat: true
            Material.foreground: "#ff3b30"
            onClicked: {
                root.close()
                root.discardChosen()
            }
        }
        Button {
            objectName: "unsavedSave"
            text: "Save"
            flat: true
            Material.foreground: Looks.systemBlue
            onClicked: {
                root.close()
                root.saveChosen()
            }
        }
    }
}
