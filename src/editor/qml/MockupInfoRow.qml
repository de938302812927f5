// Two captioned values side by side, each half the row; the left value may be a link.
import QtQuick
import QtQuick.Controls
import Corvisto

Item {
    id: root

    property string titleCaption
    property string titleText
    property string title2Caption
    property string title2Text
    /// When set, the left value is shown as a link and a tap on it emits linkActivated.
    property string title1Url

    signal linkActivated

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 10

    Cell {
        id: left
        anchors.left: parent.left
        anchors.right: divider.left
        anchors.rightMargin: 10
        objectName: "infoCellLeft"
        value: root.titleText
        link: root.title1Url !== ""
        caption: root.titleCaption
        onLinkTapped: root.linkActivated()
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
        signal linkTapped
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Label {
            width: cell.width
            horizontalAlignment: Text.AlignHCenter
            // Catalogue text stays text: a link is drawn as one, never parsed as markup.
            text: cell.value
            textFormat: Text.PlainText
            color: cell.link ? Looks.systemBlue : Qt.rgba(0, 0, 0, 0.87)
            font.pixelSize: 17
            font.bold: true
            font.underline: cell.link
            elide: Text.ElideRight
            TapHandler {
                enabled: cell.link
                onTapped: cell.linkTapped()
            }
        }
        Label {
            width: cell.width
            horizontalAlignment: Text.AlignHCenter
            text: cell.caption
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
}
