// The text layer sheet, "Generate Text": the text, its place, turn, font, size, colours,
// opacity and background box over the device picture, with a live preview.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

OverlaySheet {
    id: sheet

    required property MockupDocument document
    /// The layer to edit; "" for a new one.
    property string layerId
    property bool isFontPickerPresented: false
    readonly property TextGeneratorViewModel model: TextGeneratorViewModel {
        id: textModel
    }

    objectName: "textGeneratorView"
    title: "Generate Text"
    hasReset: true
    previewImage: textModel.hasPreview ? textModel.preview : textModel.background
    notice: textModel.failed ? "The device picture could not be made." : !textModel.fontInstalled ? "The font “" + textModel.fontName + "” is not installed, so the text is not drawn." : ""

    onCloseRequested: close()
    onConfirmRequested: {
        textModel.confirm()
        close()
    }
    onResetRequested: textModel.reset()
    // Any way of closing other than "checkmark" keeps the edits without handing them over.
    onClosed: textModel.dismiss()
    Component.onCompleted: textModel.open(document, layerId)

    // 1: the text.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            text: "Text"
        }
        TextField {
            id: textField
            objectName: "textField"
            Layout.fillWidth: true
            text: textModel.text
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextEdited: textModel.text = text
        }
    }

    // 2: the place.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            text: "X Pos"
        }
        Slider {
            objectName: "xSlider"
            Layout.fillWidth: true
            from: 0
            to: textModel.xPositionTo
            value: textModel.xPosition
            onMoved: textModel.xPosition = value
        }
        Label {
            text: "Y Pos"
        }
        Slider {
            objectName: "ySlider"
            Layout.fillWidth: true
            from: 0
            to: textModel.yPositionTo
            value: textModel.yPosition
            onMoved: textModel.yPosition = value
        }
    }

    // 3: the turn.
    ValueRow {
        enabled: textModel.ready
        label: "Rotation"
        from: textModel.rotationFrom
        to: textModel.rotationTo
        value: textModel.rotation
        showValue: true
        onMoved: v => textModel.rotation = v
    }

    // 4: font and size.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            text: "Font"
        }
        Item {
            Layout.fillWidth: true
        }
        Label {
            objectName: "fontNameButton"
            Layout.maximumWidth: 150
            text: textModel.fontName
            textFormat: Text.PlainText
            font.family: textModel.fontName
            font.pixelSize: 16
            color: Looks.systemBlue
            elide: Text.ElideRight
            maximumLineCount: 1
            TapHandler {
                onTapped: sheet.isFontPickerPresented = true
            }
        }
        Label {
            text: "Size"
        }
        Slider {
            objectName: "fontSizeSlider"
            Layout.fillWidth: true
            from: textModel.fontSizeFrom
            to: textModel.fontSizeTo
            value: textModel.fontSize
            onMoved: textModel.fontSize = value
        }
    }

    // 5: text colour and opacity.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            text: "Text Color"
        }
        ColorWell {
            objectName: "textColorWell"
            color: textModel.textColor
            onPicked: c => textModel.textColor = c
        }
        ValueRow {
            label: "Opacity"
            from: textModel.opacityFrom
            to: textModel.opacityTo
            value: textModel.opacity
            showValue: true
            onMoved: v => textModel.opacity = v
        }
    }

    // 6: the box behind the text.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            Layout.fillWidth: true
            text: "Text Background"
        }
        Switch {
            objectName: "backgroundSwitch"
            checked: textModel.hasBackground
            onToggled: textModel.hasBackground = checked
        }
    }

    // 7: the box's colour, usable only with the box on.
    RowLayout {
        Layout.fillWidth: true
        enabled: textModel.ready
        Label {
            Layout.fillWidth: true
            text: "Background Color"
            color: textModel.hasBackground ? "black" : Looks.systemGray
        }
        ColorWell {
            objectName: "backgroundColorWell"
            enabled: textModel.hasBackground
            opacity: textModel.hasBackground ? 1.0 : 0.3
            color: textModel.backgroundColor
            onPicked: c => textModel.backgroundColor = c
        }
    }

    FontChooser {
        objectName: "fontChooser"
        visible: sheet.isFontPickerPresented
        currentFamily: textModel.fontName
        onChosen: family => textModel.fontName = family
        onClosed: sheet.isFontPickerPresented = false
    }

    component ValueRow: RowLayout {
        id: valueRow
        property string label
        property real from
        property real to
        property real value
        property bool showValue: false
        signal moved(real v)
        Layout.fillWidth: true
        Label {
            text: valueRow.label
            textFormat: Text.PlainText
        }
        Slider {
            objectName: valueRow.label.toLowerCase() + "Slider"
            Layout.fillWidth: true
            from: valueRow.from
            to: valueRow.to
            value: valueRow.value
            onMoved: valueRow.moved(value)
        }
        Label {
            visible: valueRow.showValue
            Layout.preferredWidth: 40
            horizontalAlignment: Text.AlignRight
            text: valueRow.value.toFixed(2)
            textFormat: Text.PlainText
        }
    }
}
