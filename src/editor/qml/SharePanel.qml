// What to do with an export: drag it out, save a copy (to a chosen file or, in one click, to
// Pictures), copy it to the clipboard, or open it. The editor's "Share" button brings the last
// export back here until the next one.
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
    // Every export is written to the same name: the preview is emptied and set again so that
    // it reads the new file.
    property url previewSource: root.editor.exporter.exportedFile

    onClosed: editor.exporter.showSharePanel = false
    Connections {
        target: root.editor.exporter
        function onShowSharePanelChanged() {
            if (root.editor.exporter.showSharePanel)
                root.open()
        }
        function onExportedFileChanged() {
            root.previewSource = ""
            root.previewSource = root.editor.exporter.exportedFile
        }
    }
    background: Rectangle {
        radius: 12
        color: "white"
    }

    contentItem: ColumnLayout {
        spacing: 8
        Image {
            objectName: "exportPreview"
            Layout.fillWidth: true
            Layout.preferredHeight: 140
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            sourceSize.height: 280
            source: root.previewSource
            // Dragged into another app, the picture goes as its file and as image data.
            DragHandler {
                target: null
                onActiveChanged: {
                    if (active)
                        root.editor.exporter.dragExport()
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: root.editor.exporter.exportedFileName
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
            objectName: "saveToPicturesButton"
            text: "Save to Pictures"
            symbol: "photo.on.rectangle.angled"
            onClicked: root.editor.exporter.saveToPictures()
        }
        Label {
            objectName: "savedMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.editor.exporter.savedMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Looks.systemGray
        }
        ShareButton {
            objectName: "copyButton"
            text: "Copy to clipboard"
            symbol: "doc.on.doc"
            onClicked: {
                root.editor.exporter.copyExportToClipboard()
                root.close()
            }
        }
        ShareButton {
            objectName: "openButton"
            text: "Open"
            symbol: "arrow.up.forward.app"
            onClicked: {
                root.editor.exporter.openExport()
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
        suffix: root.editor.exporter.exportedFileName.replace(/.*\./, "")
        currentFolder: root.editor.exporter.saveFolder
        suggestedFile: root.editor.exporter.suggestedSaveFile
        onChosen: file => {
            if (root.editor.exporter.saveExportAs(file))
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
