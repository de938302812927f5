// A list row: a small thumbnail beside the title and the colour swatches.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

ItemDelegate {
    id: root

    required property string mockupId
    required property string title
    required property string thumbnailSource
    required property var listSwatches
    required property bool isFavorite

    signal opened
    signal favoriteToggled

    objectName: "row-" + mockupId
    down: false

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            clip: true
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            color: Looks.cardColor
            radius: 10
            Image {
                objectName: "thumbnail-" + root.mockupId
                anchors.fill: parent
                source: root.thumbnailSource
                sourceSize.width: 120
                sourceSize.height: 120
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            RoundedCorners {
                anchors.fill: parent
                radius: 10
                color: Looks.pageColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "rowTitle-" + root.mockupId
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            ColorSwatches {
                colors: root.listSwatches
            }
        }
    }

    onClicked: root.opened()
    onPressAndHold: menu.popup(pressX, pressY)

    // Right clicks only; left presses go on to the row.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => menu.popup(mouse.x, mouse.y)
    }

    FavoriteMenu {
        id: menu
        objectName: "menu-" + root.objectName
        isFavorite: root.isFavorite
        onToggled: root.favoriteToggled()
    }
}
