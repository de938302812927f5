// The image adjustments sheet: a live preview of the picture and its brightness, contrast,
// saturation, blur (when allowed) and hue, with "Cancel", "Reset" and "Apply".
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: root

    required property MockupDocument document
    /// Whose picture: the frame's, a screen's (with `layerId`) or the background's.
    property int target: EditImageViewModel.Target.Frame
    property string layerId
    readonly property EditImageViewModel model: EditImageViewModel {}

    objectName: "imageAdjustmentsSheet"
    Component.onCompleted: {
        if (target === EditImageViewModel.Target.Screen)
            model.openScreen(document, layerId)
        else if (target === EditImageViewModel.Target.Background)
            model.openBackground(document)
        else
            model.openFrame(document)
    }
    panelHeight: 760

    component ActionButton: Button {
        id: action
        property string symbol
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        flat: true
        padding: 10
        background: Rectangle {
            radius: 10
            color: action.tint
            opacity: action.enabled ? (action.down ? 0.8 : 1) : 0.4
        }
        contentItem: RowLayout {
            spacing: 6
            Item {
                Layout.fillWidth: true
            }
            Symbol {
                name: action.symbol
                color: "white"
                size: 20
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label {
                text: action.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SheetPreviewArea {
            model: root.model
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 20
            enabled: root.model.ready
            spacing: 0

            ValueSliderRow {
                caption: qsTr("Brightness")
                from: -0.2
                to: 0.2
                value: root.model.brightness
                onMoved: value => root.model.brightness = value
                Layout.fillWidth: true
            }
            ValueSliderRow {
                caption: qsTr("Contrast")
                from: 0.5
                to: 1.2
                value: root.model.contrast
                onMoved: value => root.model.contrast = value
                Layout.fillWidth: true
            }
            ValueSliderRow {
                caption: qsTr("Saturation")
                from: 0.5
                to: 1.5
                value: root.model.saturation
                onMoved: value => root.model.saturation = value
                Layout.fillWidth: true
            }
            ValueSliderRow {
                visible: root.model.allowBlur
                caption: qsTr("Blur")
                from: 0
                to: 50
                value: root.model.blur
                onMoved: value => root.model.blur = value
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Label {
                    text: qsTr("Hue")
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 92
                }
                HueSlider {
                    baseHue: root.model.hue
                    onMoved: value => root.model.hue = value
                    Layout.fillWidth: true
                }
                Label {
                    text: root.model.hue.toFixed(0)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 40
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10

            ActionButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                symbol: "xmark.circle"
                tint: "#ffcc00"
                onClicked: root.close()
            }
            ActionButton {
                objectName: "resetButton"
                text: qsTr("Reset")
                symbol: "arrow.counterclockwise"
                tint: "#ff3b30"
                enabled: root.model.ready
                onClicked: root.model.reset()
            }
            ActionButton {
                objectName: "applyButton"
                text: qsTr("Apply")
                symbol: "checkmark.circle"
                tint: "#34c759"
                enabled: root.model.ready
                onClicked: {
                    root.close()
                    root.model.apply()
                }
            }
        }
    }
}
