// The "Colors" section: one swatch per colour variation, the current one outlined in blue.
import QtQuick
import QtQuick.Layouts
import Corvisto

EditorSection {
    id: root

    required property MockupDetailsViewModel editor

    objectName: "colorsSection"
    heading: "Colors"
    symbol: "paintpalette"

    GridLayout {
        Layout.fillWidth: true
        Layout.topMargin: 7
        Layout.bottomMargin: 7
        columns: 3
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: root.editor.colorSwatches
            // Delegates reach the screen by id; Qt 6.4's qmllint cannot tell that they may.
            // qmllint disable unqualified
            Rectangle {
                id: swatch
                required property string colorName
                required property var thumbnail
                required property bool selected
                objectName: "swatch" + colorName
                Layout.fillWidth: true
                Layout.preferredHeight: 94
                Layout.maximumWidth: root.phone ? Number.POSITIVE_INFINITY : 94
                radius: 15
                color: Looks.cardColor
                PictureView {
                    anchors.fill: parent
                    anchors.margins: 4
                    image: swatch.thumbnail
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: "transparent"
                    border.color: Looks.systemBlue
                    border.width: swatch.selected ? 3 : 0
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.editor.color = swatch.colorName
                }
            }
            // qmllint enable unqualified
        }
    }
}
