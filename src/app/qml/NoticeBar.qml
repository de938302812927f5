// A bar at the window's foot with one short notice and one action.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

Pane {
    id: root

    property string text
    property string actionText

    signal actionTriggered

    padding: 10
    background: Rectangle {
        radius: 10
        color: "#323236"
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
        }
        Button {
            objectName: "noticeAction"
            text: root.actionText
            flat: true
            Material.foreground: "#64d2ff"
            onClicked: root.actionTriggered()
        }
    }
}
