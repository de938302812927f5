// The preview of a sheet: the live image once there is one, a spinner while the picture is
// prepared, and a message when it could not be made.
import QtQuick
import QtQuick.Controls
import Corvisto

Item {
    id: root

    property SheetViewModel model

    PreviewSurface {
        objectName: "sheetPreview"
        anchors.fill: parent
        visible: root.model.hasPreview
        image: root.model.preview
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: !root.model.hasPreview && !root.model.failed
    }
    Label {
        anchors.centerIn: parent
        visible: root.model.failed
        text: qsTr("The picture could not be prepared.")
        textFormat: Text.PlainText
        color: Looks.systemGray
    }
}
