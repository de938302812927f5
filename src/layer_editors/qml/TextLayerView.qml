// The row of one text layer in the editor's layer list.
import QtQuick
import Corvisto

OverlayLayerRow {
    id: row

    required property string text

    objectName: "textLayerRow"
    title: "Text"
    caption: row.text
    deleteQuestion: "Do you want to delete this text layer?"

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(0.82, 0.82, 0.84, 0.5)
        Symbol {
            anchors.centerIn: parent
            name: "t.square"
            size: 40
            color: "black"
        }
    }
}
