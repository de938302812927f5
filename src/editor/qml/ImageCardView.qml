// The card of one image slot: thumbnail, title and size, the fill mode menu or the edit wand,
// and the photo button. Picture files dropped on it, and pastes while it is selected, go into
// its slot.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Rectangle {
    id: root

    required property MockupDetailsViewModel editor
    /// The slot: a screen layer's id, or "background".
    required property string slotId
    property string title
    property string caption
    property var thumbnail
    property int fillMode: ScreenSlotModel.Stretch
    /// The fill mode menu (screens); otherwise the edit wand (background).
    property bool showFillMenu: true
    readonly property bool selected: editor.pictures.selectedSlot === slotId

    signal editRequested

    objectName: "imageCard-" + slotId
    implicitHeight: row.implicitHeight + 10
    radius: 10
    color: selected ? "#e8f0fe" : "transparent"
    border.color: drop.containsDrag ? Looks.systemBlue : "transparent"
    border.width: 2

    TapHandler {
        onTapped: root.editor.pictures.selectedSlot = root.slotId
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 5
        spacing: 15

        Rectangle {
            implicitWidth: 50
            implicitHeight: 50
            color: Qt.rgba(0.82, 0.82, 0.84, 0.5)
            PictureView {
                objectName: "cardThumbnail"
                anchors.fill: parent
                fill: true
                image: root.thumbnail
            }
            RoundedCorners {
                anchors.fill: parent
                radius: 10
                color: root.color.a > 0 ? root.color : "white"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            // Elided, so a narrow column keeps the buttons inside the card.
            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                objectName: "cardCaption"
                Layout.fillWidth: true
                text: root.caption
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: Looks.systemGray
                elide: Text.ElideRight
            }
        }

        ToolButton {
            objectName: "fillModeMenuButton"
            visible: root.showFillMenu
            implicitWidth: 30
            icon.source: "image://symbol/switch.2"
            onClicked: fillMenu.open()
            Menu {
                id: fillMenu
                title: "Image Fill Mode"
                // A popup menu never draws its title; it heads the list instead.
                MenuItem {
                    text: fillMenu.title
                    enabled: false
                    font.bold: true
                }
                Repeater {
                    // The menu's order is the modes' order.
                    model: ["Stretch", "Aspect Fill"]
                    // Delegates reach the screen by id; Qt 6.4's qmllint cannot tell that they may.
                    // qmllint disable unqualified
                    MenuItem {
                        required property string modelData
                        required property int index
                        text: modelData
                        checkable: true
                        checked: root.fillMode === index
                        onTriggered: root.editor.pictures.setScreenFillMode(root.slotId, index)
                    }
                    // qmllint enable unqualified
                }
                MenuSeparator {}
                MenuItem {
                    text: "Edit"
                    onTriggered: root.editRequested()
                }
            }
        }

        ToolButton {
            objectName: "editWand"
            visible: !root.showFillMenu
            icon.source: "image://symbol/wand.and.stars.inverse"
            icon.color: Looks.systemBlue
            onClicked: root.editRequested()
        }

        ToolButton {
            objectName: "photoButton"
            icon.source: "image://symbol/plus.app"
            Accessible.name: "Choose a picture"
            onClicked: picker.open()
        }
    }

    PhotoPicker {
        id: picker
        currentFolder: FileChoice.picturesFolder()
        onAccepted: root.editor.pictures.putPictureFile(root.slotId, selectedFile)
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            if (event.hasUrls && root.editor.pictures.putPictureFile(root.slotId, event.urls[0]))
                event.accept()
        }
    }
}
