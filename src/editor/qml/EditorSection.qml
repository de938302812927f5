// The frame of one control section: no heading on phones (the tab names it), otherwise a
// blue title with its symbol.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

ColumnLayout {
    id: root

    property string heading
    property string symbol
    property bool phone
    default property alias content: body.data

    spacing: 6

    RowLayout {
        visible: !root.phone
        Layout.leftMargin: 10
        Layout.topMargin: 10
        spacing: 6
        Symbol {
            name: root.symbol
            color: Looks.systemBlue
            size: 18
        }
        Label {
            text: root.heading
            textFormat: Text.PlainText
            color: Looks.systemBlue
            font.pixelSize: 17
            font.bold: true
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.topMargin: 5
        implicitHeight: body.implicitHeight + 20
        radius: 10
        color: "white"
        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
        }
    }
}
