// An icon over a title on the card colour; a look for buttons of the editor.
import QtQuick
import Corvisto
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: root

    property string title
    property string icon

    implicitWidth: 58 + 16
    implicitHeight: 53 + 16
    radius: 10
    color: Looks.cardColor

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 7
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 22
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 16
        }
    }
}
