// Dims the window and takes every input while something loads.
import QtQuick
import Corvisto
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: root

    color: Qt.rgba(0, 0, 0, 0.5)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Pane {
        objectName: "loadingToast"
        anchors.centerIn: parent
        padding: 16
        background: Rectangle {
            radius: 12
            color: "#f2f2f7"
        }
        RowLayout {
            spacing: 12
            BusyIndicator {
                running: root.visible
                implicitWidth: 32
                implicitHeight: 32
            }
            Label {
                text: "Loading..."
                font.pixelSize: 17
            }
        }
    }
}
