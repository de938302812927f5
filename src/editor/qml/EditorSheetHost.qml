// Opens the editor's sheets. Placed once in the editor screen.
import QtQuick
import QtQuick.Controls
import Corvisto

Item {
    id: host

    required property MockupDetailsViewModel editor

    // Position and rotation of the mockup, and of a background picture.
    function openPosition() {
        return showSheet(positionSheet, {})
    }

    // The crop of the whole composition.
    function openCropper() {
        return showSheet(cropperSheet, {})
    }

    // Colour adjustments of the device frame.
    function openFrameAdjustments() {
        return showSheet(adjustmentsSheet, {
            "target": EditImageViewModel.Target.Frame
        })
    }

    // Colour adjustments of one screen's picture.
    function openScreenAdjustments(layerId: string) {
        return showSheet(adjustmentsSheet, {
            "target": EditImageViewModel.Target.Screen,
            "layerId": layerId
        })
    }

    // Colour adjustments of the background picture.
    function openBackgroundAdjustments() {
        return showSheet(adjustmentsSheet, {
            "target": EditImageViewModel.Target.Background
        })
    }

    // The two colours and the kind of the background gradient.
    function openGradient() {
        return showSheet(gradientSheet, {})
    }

    // Opens a new sheet of `component` on this editor, with `properties`, and returns it. The
    // position, cropper, adjustments and gradient sheets destroy themselves when they close.
    function showSheet(component: Component, properties: var): Popup {
        const sheet = component.createObject(host, Object.assign({
            "document": host.editor.document
        }, properties)) as Popup
        sheet.open()
        return sheet
    }

    Component {
        id: positionSheet
        PositionSheet {}
    }

    Component {
        id: cropperSheet
        ImageCroppingSheet {}
    }

    Component {
        id: adjustmentsSheet
        EditImageSheet {}
    }

    Component {
        id: gradientSheet
        GradientSheet {}
    }

    // The text layer `layerId`, or a new one for "".
    function openTextEditor(layerId: string) {
        return showSheet(textSheet, {
            "layerId": layerId
        })
    }

    // The logo layer `layerId`, or a new one for "".
    function openLogoEditor(layerId: string) {
        return showSheet(logoSheet, {
            "layerId": layerId
        })
    }

    // The text and logo sheets destroy themselves when they close.
    Component {
        id: textSheet
        TextGeneratorView {}
    }

    Component {
        id: logoSheet
        LogoEditorView {}
    }
}
