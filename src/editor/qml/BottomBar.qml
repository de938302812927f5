// "Reset", "Export" and, once there is an export, "Share" (the share panel of the last export),
// or the rendering row while a preview renders.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Item {
    id: root

    required property MockupDetailsViewModel editor

    implicitHeight: 44

    RowLayout {
        objectName: "renderingRow"
        anchors.centerIn: parent
        visible: root.editor.previews.isRendering
        BusyIndicator {
            running: root.editor.previews.isRendering
            implicitWidth: 28
            implicitHeight: 28
            Layout.rightMargin: 3
        }
        Label {
            text: "Rendering.."
            font.pixelSize: 20
            color: "#8a8a8e"
        }
    }

    RowLayout {
        anchors.fill: parent
        visible: !root.editor.previews.isRendering
        spacing: 8
        BarButton {
            objectName: "resetButton"
            text: "Reset"
            symbol: "xmark.circle"
            color: "#ff3b30"
            onClicked: root.editor.showResetAlert = true
        }
        BarButton {
            objectName: "exportButton"
            text: "Export"
            symbol: "square.and.arrow.down"
            color: "#34c759"
            onClicked: root.editor.exportMockup()
        }
        BarButton {
            objectName: "shareButton"
            visible: root.editor.exporter.exportedFileName !== ""
            text: "Share"
            symbol: "photo"
            color: "#007aff"
            onClicked: root.editor.exporter.showSharePanel = true
        }
    }

    component BarButton: AbstractButton {
        id: button
        property string symbol
        property color color
        Layout.fillWidth: true
        Layout.fillHeight: true
        background: Rectangle {
            radius: 10
            color: button.down ? Qt.darker(button.color, 1.2) : button.color
        }
        contentItem: RowLayout {
            spacing: 6
            Item {
                Layout.fillWidth: true
            }
            Symbol {
                name: button.symbol
                color: "white"
                size: 20
            }
            Label {
                text: button.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 17
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
