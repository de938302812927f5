// The logo picture row of the logo sheet: the picture, its size, and "plus.app" to pick
// another. A picture file dropped on the row, or pasted, does the same.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Item {
    id: row

    required property LogoEditorViewModel model

    implicitHeight: content.implicitHeight

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 15

        LayerThumbnail {
            objectName: "logoThumbnail"
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
            radius: 10
            color: Qt.rgba(0.82, 0.82, 0.84, 0.3)
            image: row.model.logoThumbnail
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Label {
                Layout.fillWidth: true
                text: "Logo image"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "logoCaption"
                Layout.fillWidth: true
                text: row.model.isReadingLogo ? "Reading…" : row.model.logoCaption
                textFormat: Text.PlainText
                color: Looks.systemGray
                font.pixelSize: 15
            }
        }

        ToolButton {
            objectName: "pickLogoButton"
            Accessible.name: "Pick a logo"
            contentItem: Symbol {
                name: "plus.app"
                size: 25
                color: Looks.systemBlue
            }
            onClicked: picker.open()
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls && drop.urls.length > 0) {
                row.model.pickFile(drop.urls[0])
                drop.accept()
            }
        }
    }

    Shortcut {
        // Qt 6.4's linter does not see QtQuick's StandardKey enumeration (a value type's export).
        sequences: [StandardKey.Paste] // qmllint disable unqualified
        onActivated: row.model.paste()
    }

    PhotoPicker {
        id: picker
        onAccepted: row.model.pickFile(selectedFile)
    }
}
