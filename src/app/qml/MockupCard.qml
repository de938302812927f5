// A grid card: the thumbnail over a blue title bar with the colour swatches.
import QtQuick
import Corvisto
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: root

    required property string mockupId
    required property string title
    required property string thumbnailSource
    required property var gridSwatches
    required property bool isFavorite

    signal opened
    signal favoriteToggled

    objectName: "card-" + mockupId

    Rectangle {
        id: content
        anchors.fill: parent
        color: Looks.cardColor
        clip: true

        Rectangle {
            id: thumbnailArea
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: titleBar.top
            color: Looks.cardColor
            Image {
                objectName: "thumbnail-" + root.mockupId
                anchors.fill: parent
                source: root.thumbnailSource
                sourceSize.width: width
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Rectangle {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 50
            color: Looks.systemBlue
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                Label {
                    objectName: "cardTitle-" + root.mockupId
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                ColorSwatches {
                    colors: root.gridSwatches
                }
            }
        }
    }

    RoundedCorners {
        anchors.fill: content
        radius: 15
        color: Looks.pageColor
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup(mouse.x, mouse.y)
            else
                root.opened()
        }
        onPressAndHold: mouse => menu.popup(mouse.x, mouse.y)
    }

    FavoriteMenu {
        id: menu
        objectName: "menu-" + root.objectName
        isFavorite: root.isFavorite
        onToggled: root.favoriteToggled()
    }
}
