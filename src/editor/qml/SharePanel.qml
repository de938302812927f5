// What to do with an export: save a copy, copy it to the clipboard, or open it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Dialog {
    id: root

    required property MockupDetailsViewModel editor

    objectName: "sharePanel"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 340)
    modal: true
    title: "Export"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: editor.showSharePanel = false
    Connections {
        target: root.editor
        function onShowSharePanelChanged() {
            if (root.editor.showSharePanel)
                root.open()
        }
    }
    background: Rectangle {
        radius: 12
        color: "white"
    }

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: root.editor.exportedFileName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: Looks.systemGray
        }
        ShareButton {
            objectName: "saveAsButton"
            text: "Save As..."
            symbol: "square.and.arrow.down.on.square"
            onClicked: saveDialog.open()
        }
        ShareButton {
            objectName: "copyButton"
            text: "Copy to clipboard"
            symbol: "doc.on.doc"
            onClicked: {
                root.editor.copyExportToClipboard()
                root.close()
            }
        }
        ShareButton {
            objectName: "openButton"
            text: "Open"
            symbol: "arrow.up.forward.app"
            onClicked: {
                root.editor.openExport()
                root.close()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Done"
            flat: true
            onClicked: root.close()
        }
    }

    // A failed save leaves the panel open to try again; the editor's alert says why.
    SaveFileDialog {
        id: saveDialog
        objectName: "saveExport"
        title: "Save As"
        suffix: root.editor.exportedFileName.replace(/.*\./, "")
        currentFolder: root.editor.picturesFolder
        suggestedFile: root.editor.suggestedSaveFile
        onChosen: file => {
            if (root.editor.saveExportAs(file))
                root.close()
        }
    }

    component ShareButton: Button {
        property string symbol
        Layout.fillWidth: true
        flat: true
        icon.source: "image://symbol/" + symbol
        display: AbstractButton.TextBesideIcon
    }
}
