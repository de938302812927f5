// Overlapping colour circles, each 15 points further along than the one before.
import QtQuick
import Corvisto

Item {
    id: root

    property var colors: []

    visible: colors.length > 0
    implicitWidth: colors.length > 0 ? colors.length * 15 + 15 : 0
    implicitHeight: 30

    Repeater {
        model: root.colors
        Rectangle {
            required property int index
            required property color modelData
            x: index * 15
            width: 30
            height: 30
            radius: 15
            color: modelData
        }
    }
}
