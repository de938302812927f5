// The background picture: a "Select" button until there is one, then its card.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Item {
    id: root

    required property MockupDetailsViewModel editor
    required property EditorSheetHost sheetHost

    objectName: "backgroundImageCard"
    implicitHeight: root.editor.pictures.hasBackgroundImage ? card.implicitHeight : selectRow.implicitHeight

    RowLayout {
        id: selectRow
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !root.editor.pictures.hasBackgroundImage
        Label {
            text: "Background Image"
            Layout.fillWidth: true
        }
        AbstractButton {
            objectName: "selectBackgroundButton"
            implicitWidth: implicitContentWidth + 20
            implicitHeight: implicitContentHeight + 20
            background: Rectangle {
                radius: 10
                color: Looks.systemBlue
            }
            contentItem: RowLayout {
                Symbol {
                    name: "photo"
                    color: "white"
                    size: 18
                }
                Label {
                    text: "Select"
                    color: "white"
                }
            }
            onClicked: picker.open()
        }
    }

    ImageCardView {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        visible: root.editor.pictures.hasBackgroundImage
        editor: root.editor
        slotId: "background"
        title: "Background Image"
        caption: root.editor.pictures.backgroundCaption
        thumbnail: root.editor.pictures.backgroundThumbnail
        showFillMenu: false
        onEditRequested: root.sheetHost.openBackgroundAdjustments()
    }

    PhotoPicker {
        id: picker
        currentFolder: FileChoice.picturesFolder()
        onAccepted: root.editor.pictures.putPictureFile("background", selectedFile)
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        enabled: !root.editor.pictures.hasBackgroundImage
        onDropped: event => {
            if (event.hasUrls && root.editor.pictures.putPictureFile("background", event.urls[0]))
                event.accept()
        }
    }
}
