// A sheet's top bar: "xmark" to leave without changes, the title, "checkmark" to confirm.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

RowLayout {
    id: root

    property string title
    property bool confirmEnabled: true

    signal cancelled
    signal confirmed

    spacing: 0

    ToolButton {
        objectName: "cancelButton"
        Accessible.name: qsTr("Cancel")
        icon.source: "image://symbol/xmark/000000"
        icon.width: 22
        icon.height: 22
        icon.color: "black"
        onClicked: root.cancelled()
    }
    Item {
        Layout.fillWidth: true
    }
    Label {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }
    Item {
        Layout.fillWidth: true
    }
    ToolButton {
        objectName: "confirmButton"
        Accessible.name: qsTr("Done")
        enabled: root.confirmEnabled
        icon.source: "image://symbol/checkmark/" + (enabled ? "000000" : "8e8e93")
        icon.width: 22
        icon.height: 22
        icon.color: enabled ? "black" : Looks.systemGray
        onClicked: root.confirmed()
    }
}
