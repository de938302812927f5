// The sub-category chips in a horizontal strip; the chosen chip is blue.
import QtQuick
import QtQuick.Controls
import Corvisto

ListView {
    id: root

    /// Id of the chosen chip; empty when none is chosen.
    property string selectedId

    signal tapped(string tagId)

    orientation: ListView.Horizontal
    spacing: 6
    implicitHeight: 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.horizontal: null
    leftMargin: 2
    rightMargin: 2

    // A mouse wheel turns up and down; the strip follows it sideways.
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
            const first = root.originX - root.leftMargin
            const last = Math.max(first, root.originX + root.contentWidth + root.rightMargin - root.width)
            root.contentX = Math.max(first, Math.min(last, root.contentX - delta))
        }
    }

    // Delegates reach the bar by id; Qt 6.4's qmllint cannot tell that they may.
    // qmllint disable unqualified
    delegate: AbstractButton {
        id: chip
        required property string title
        required property string tagId
        objectName: "chip-" + tagId
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        height: 36
        leftPadding: 12
        rightPadding: 12
        contentItem: Label {
            text: chip.title
            font.pixelSize: 12
            font.bold: true
            color: "white"
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 18
            color: chip.tagId === root.selectedId ? Looks.systemBlue : Looks.systemGray
        }
        onClicked: root.tapped(tagId)
    }
    // qmllint enable unqualified
}
