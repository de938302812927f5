// The logo layer sheet, "Add logo": the logo picture, its opacity, size and place over the
// device picture, with a live preview.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

OverlaySheet {
    id: sheet

    required property MockupDocument document
    /// The layer to edit; "" for a new one.
    property string layerId
    readonly property LogoEditorViewModel model: LogoEditorViewModel {
        id: logoModel
    }

    objectName: "logoEditorView"
    title: "Add logo"
    previewImage: logoModel.hasPreview ? logoModel.preview : logoModel.background
    notice: logoModel.failed ? "The device picture could not be made." : logoModel.message

    onCloseRequested: close()
    onConfirmRequested: {
        logoModel.confirm()
        close()
    }
    onClosed: logoModel.dismiss()
    Component.onCompleted: logoModel.open(document, layerId)

    LogoRowView {
        objectName: "logoRow"
        Layout.fillWidth: true
        model: logoModel
    }

    SliderRow {
        enabled: logoModel.ready
        label: "Opacity"
        from: logoModel.opacityFrom
        to: logoModel.opacityTo
        value: logoModel.opacity
        onMoved: v => logoModel.opacity = v
    }
    SliderRow {
        enabled: logoModel.ready
        label: "Size"
        from: logoModel.scaleFrom
        to: logoModel.scaleTo
        value: logoModel.scale
        onMoved: v => logoModel.scale = v
    }
    SliderRow {
        enabled: logoModel.ready
        label: "X Position"
        from: 0
        to: logoModel.xPositionTo
        value: logoModel.xPosition
        onMoved: v => logoModel.xPosition = v
    }
    SliderRow {
        enabled: logoModel.ready
        label: "Y Position"
        from: 0
        to: logoModel.yPositionTo
        value: logoModel.yPosition
        onMoved: v => logoModel.yPosition = v
    }

    component SliderRow: RowLayout {
        id: sliderRow
        property string label
        property real from
        property real to
        property real value
        signal moved(real v)
        Layout.fillWidth: true
        Label {
            text: sliderRow.label
            textFormat: Text.PlainText
            Layout.preferredWidth: 80
        }
        Slider {
            objectName: sliderRow.label.replace(" ", "") + "Slider"
            Layout.fillWidth: true
            from: sliderRow.from
            to: sliderRow.to
            value: sliderRow.value
            onMoved: sliderRow.moved(value)
        }
    }
}
