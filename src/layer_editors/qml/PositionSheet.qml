// The position editor: the frame moved and turned over the background, live, with the
// background picture's pan and zoom when the background is a picture.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: root

    required property MockupDocument document
    readonly property PositionViewModel model: PositionViewModel {
    }

    objectName: "positionSheet"
    Component.onCompleted: model.open(document)

    component SliderGroup: GroupBox {
        id: group
        property string heading
        property string symbol
        Layout.fillWidth: true
        padding: 5
        topPadding: 5 + implicitLabelHeight
        label: RowLayout {
            x: group.leftPadding
            spacing: 6
            Symbol {
                name: group.symbol
                size: 18
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
            Label {
                text: group.heading
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        SheetHeaderBar {
            title: qsTr("Adjust Position")
            confirmEnabled: root.model.ready
            Layout.fillWidth: true
            onCancelled: root.close()
            onConfirmed: {
                root.close();
                root.model.confirm();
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
            enabled: root.model.ready

            SliderGroup {
                heading: qsTr("Mockup")
                symbol: "laptopcomputer.and.iphone"
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    ValueSliderRow {
                        caption: qsTr("X Position")
                        from: -root.model.renderSize
                        to: root.model.renderSize
                        value: root.model.xPosition
                        onMoved: value => root.model.xPosition = value
                        Layout.fillWidth: true
                    }
                    ValueSliderRow {
                        caption: qsTr("Y Position")
                        from: -root.model.renderSize
                        to: root.model.renderSize
                        value: root.model.yPosition
                        onMoved: value => root.model.yPosition = value
                        Layout.fillWidth: true
                    }
                    ValueSliderRow {
                        caption: qsTr("Rotation")
                        from: -3.15
                        to: 3.15
                        value: root.model.rotation
                        onMoved: value => root.model.rotation = value
                        Layout.fillWidth: true
                    }
                }
            }
            SliderGroup {
                objectName: "backgroundGroup"
                visible: root.model.allowBackgroundPosition
                heading: qsTr("Background")
                symbol: "rectangle"
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    ValueSliderRow {
                        caption: qsTr("Position X")
                        from: 0
                        to: 1
                        value: root.model.backgroundXPosition
                        onMoved: value => root.model.backgroundXPosition = value
                        Layout.fillWidth: true
                    }
                    ValueSliderRow {
                        caption: qsTr("Position Y")
                        from: 0
                        to: 1
                        value: root.model.backgroundYPosition
                        onMoved: value => root.model.backgroundYPosition = value
                        Layout.fillWidth: true
                    }
                    ValueSliderRow {
                        caption: qsTr("Zoom")
                        from: 1
                        to: 2
                        value: root.model.backgroundZoom
                        onMoved: value => root.model.backgroundZoom = value
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
