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
    onClicked: dialogLoader.active = true

    // Made on first use: most sheets never open it.
    Loader {
        id: dialogLoader
        active: false
        sourceComponent: ColorDialog {
            selectedColor: well.color
            onAccepted: well.picked(selectedColor)
            onVisibleChanged: if (!visible)
                dialogLoader.active = false
            Component.onCompleted: open()
        }
    }
}
