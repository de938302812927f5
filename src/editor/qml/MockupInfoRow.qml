// Two captioned values side by side; the left value may be a link.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    id: root

    property string titleCaption
    property string titleText
    property string title2Caption
    property string title2Text
    /// When set, the left value opens this address.
    property string title1Url

    // Both cells share the width equally, whatever their texts.
    readonly property real cellWidth: (width - 2 * spacing - 1) / 2

    spacing: 10

    ColumnLayout {
        Layout.preferredWidth: root.cellWidth
        spacing: 5
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.title1Url ? "<a href=\"" + root.title1Url + "\">" + root.titleText + "</a>" : root.titleText
            textFormat: root.title1Url ? Text.StyledText : Text.PlainText
            font.pixelSize: 17
            font.bold: true
            elide: Text.ElideRight
            onLinkActivated: link => Qt.openUrlExternally(link)
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.titleCaption
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
    Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: "#c6c6c8"
    }
    ColumnLayout {
        Layout.preferredWidth: root.cellWidth
        spacing: 5
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.title2Text
            font.pixelSize: 17
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: root.title2Caption
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
}
