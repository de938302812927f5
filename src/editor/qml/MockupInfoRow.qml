// Two captioned values side by side, each half the row; the left value may be a link.
import QtQuick
import QtQuick.Controls

Item {
    id: root

    property string titleCaption
    property string titleText
    property string title2Caption
    property string title2Text
    /// When set, the left value opens this address.
    property string title1Url

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 10

    Cell {
        id: left
        anchors.left: parent.left
        anchors.right: divider.left
        anchors.rightMargin: 10
        value: root.title1Url ? "<a href=\"" + root.title1Url + "\">" + root.titleText + "</a>" : root.titleText
        link: root.title1Url !== ""
        caption: root.titleCaption
    }
    Rectangle {
        id: divider
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 5
        width: 1
        color: "#c6c6c8"
    }
    Cell {
        id: right
        anchors.left: divider.right
        anchors.right: parent.right
        anchors.leftMargin: 10
        value: root.title2Text
        caption: root.title2Caption
    }

    component Cell: Column {
        id: cell
        property string value
        property string caption
        property bool link: false
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Label {
            width: cell.width
            horizontalAlignment: Text.AlignHCenter
            text: cell.value
            textFormat: cell.link ? Text.StyledText : Text.PlainText
            font.pixelSize: 17
            font.bold: true
            elide: Text.ElideRight
            onLinkActivated: link => Qt.openUrlExternally(link)
        }
        Label {
            width: cell.width
            horizontalAlignment: Text.AlignHCenter
            text: cell.caption
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
}
