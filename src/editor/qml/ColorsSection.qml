// The "Colors" section: one swatch per colour variation, the current one outlined in blue.
import QtQuick
import QtQuick.Controls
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
            model: root.editor.colors.swatches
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
                // Every swatch is outlined, so look-alike frames stay apart; the chosen one in blue.
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: "transparent"
                    border.color: swatch.selected ? Looks.systemBlue : "#c6c6c8"
                    border.width: swatch.selected ? 3 : 1
                }
                MouseArea {
                    id: swatchArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.editor.colors.color = swatch.colorName
                }
                // The tooltip's text may be drawn as markup: only a colour value is shown.
                readonly property bool namesAColor: /^\s*#?[0-9A-Fa-f]{3,8}\s*$/.test(colorName)
                ToolTip.visible: swatchArea.containsMouse && namesAColor
                ToolTip.delay: 500
                ToolTip.text: namesAColor ? colorName.trim().toUpperCase() : ""
            }
            // qmllint enable unqualified
        }
    }
}
