// Builds its content only once it is first shown, then keeps it.
import QtQuick
import Corvisto

Item {
    id: root

    /// What to build.
    property Component build
    readonly property alias item: loader.item
    property bool built: false

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight
    onVisibleChanged: if (visible) built = true
    Component.onCompleted: built = visible

    Loader {
        id: loader
        anchors.fill: parent
        active: root.built
        sourceComponent: root.build
    }
}
