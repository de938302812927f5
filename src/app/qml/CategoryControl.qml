// The six category segments; a blue line fades in under the selected one.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Item {
    id: root

    /// Value of the selected segment, 1 to 6; 0 selects none.
    property int selection
    /// Symbols of the segments, in order.
    property var symbols: []

    signal tapped(int value)

    implicitWidth: 350
    implicitHeight: 44

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            model: root.symbols
            // Delegates reach the control by id; Qt 6.4's qmllint cannot tell that they may.
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool selected: index + 1 === root.selection

                objectName: "categorySegment" + (index + 1)
                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.name: modelData
                Accessible.role: Accessible.PageTab
                Accessible.selected: selected
                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        name: segment.modelData
                        size: 26
                        color: "#3c3c43"
                    }
                }
                background: Rectangle {
                    color: segment.down ? "#14000000" : "transparent"
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 2
                        color: Looks.systemBlue
                        opacity: segment.selected ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 200
                                easing.type: Easing.InOutQuad
                            }
                        }
                    }
                }
                onClicked: root.tapped(index + 1)
            }
            // qmllint enable unqualified
        }
    }
}
