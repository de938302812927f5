// A round colour swatch that opens a colour picker without opacity.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs

AbstractButton {
    id: well

    property color color

    /// The user chose `chosen`.
    signal picked(color chosen)

    implicitWidth: 30
    implicitHeight: 30
    Accessible.name: "Color"
    background: Rectangle {
        radius: width / 2
        color: well.color
        border.width: 2
        border.color: "#c6c6c8"
    }
    onClicked: {
        dialog.selectedColor = well.color
        dialog.open()
    }

    // Declared, not loaded from a component: a component bound to this file cannot be made
    // from the sheet's popup. The dialog's window is only made when it opens.
    ColorDialog {
        id: dialog
        objectName: well.objectName + "Dialog"
        onAccepted: well.picked(selectedColor)
    }
}
