// The six category segments; a blue line marks the selected one.
import QtQuick
import Corvisto
import QtQuick.Controls

TabBar {
    id: root

    /// Value of the selected segment, 1 to 6; 0 selects none.
    property int selection
    /// Symbols of the segments, in order.
    property var symbols: []

    signal tapped(int value)

    implicitWidth: 350
    implicitHeight: 44
    currentIndex: selection - 1

    Repeater {
        model: root.symbols
        TabButton {
            required property int index
            required property string modelData
            objectName: "categorySegment" + (index + 1)
            height: root.height
            Accessible.name: modelData
            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    name: modelData
                    size: 26
                    color: "#3c3c43"
                }
            }
            onClicked: root.tapped(index + 1)
        }
    }
}
