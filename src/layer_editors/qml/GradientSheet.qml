// The gradient editor: two opaque colours and the gradient's shape over a live 1200 × 800
// preview; "checkmark" stores them, "xmark" leaves the gradient as it was.
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: root

    required property MockupDocument document
    readonly property GradientViewModel model: GradientViewModel {}

    objectName: "gradientSheet"
    Component.onCompleted: model.open(document)

    component ColorButton: Button {
        id: well
        property color value
        implicitWidth: 44
        implicitHeight: 32
        flat: true
        background: Rectangle {
            radius: 8
            color: well.value
            border.color: "#c7c7cc"
            border.width: 1
        }
    }

    component TypeSegment: Button {
        id: segment
        property int type
        property int selectedType
        property string symbol
        signal chosen(int type)
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 32
        checkable: true
        checked: selectedType === type
        flat: true
        padding: 4
        background: Rectangle {
            radius: 7
            color: segment.checked ? "white" : "transparent"
            border.color: segment.checked ? "#d1d1d6" : "transparent"
        }
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                name: segment.symbol
                size: 20
            }
        }
        onClicked: chosen(type)
    }

    ColorDialog {
        id: colorDialog
        property int target: 1
        title: target === 1 ? qsTr("Color 1") : qsTr("Color 2")
        onAccepted: {
            if (target === 1)
                root.model.color1 = selectedColor
            else
                root.model.color2 = selectedColor
        }
        function edit(which: int, current: color) {
            target = which
            selectedColor = current
            open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        SheetHeaderBar {
            title: qsTr("Gradient Editor")
            Layout.fillWidth: true
            onCancelled: root.close()
            onConfirmed: {
                root.model.confirm()
                root.close()
            }
        }

        SheetPreviewArea {
            model: root.model
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
        }

        AdaptiveStack {
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Label {
                    text: qsTr("Color 1")
                    textFormat: Text.PlainText
                }
                ColorButton {
                    objectName: "color1Well"
                    value: root.model.color1
                    onClicked: colorDialog.edit(1, root.model.color1)
                }
                Label {
                    text: qsTr("Color 2")
                    textFormat: Text.PlainText
                    Layout.leftMargin: 8
                }
                ColorButton {
                    objectName: "color2Well"
                    value: root.model.color2
                    onClicked: colorDialog.edit(2, root.model.color2)
                }
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: 1
            }
            RowLayout {
                Layout.topMargin: 10
                spacing: 8
                Label {
                    text: qsTr("Gradient Type")
                    textFormat: Text.PlainText
                }
                Item {
                    Layout.fillWidth: true
                }
                Rectangle {
                    implicitWidth: 150
                    implicitHeight: 36
                    radius: 9
                    color: "#e5e5ea"
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 2
                        spacing: 2
                        TypeSegment {
                            objectName: "linearDownSegment"
                            type: 1
                            selectedType: root.model.gradientType
                            onChosen: type => root.model.gradientType = type
                            symbol: "arrow.down.to.line"
                        }
                        TypeSegment {
                            objectName: "linearRightSegment"
                            type: 2
                            selectedType: root.model.gradientType
                            onChosen: type => root.model.gradientType = type
                            symbol: "arrow.right.to.line"
                        }
                        TypeSegment {
                            objectName: "radialSegment"
                            type: 3
                            selectedType: root.model.gradientType
                            onChosen: type => root.model.gradientType = type
                            symbol: "smallcircle.circle"
                        }
                    }
                }
            }
        }
    }
}
