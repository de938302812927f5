// Opens the editor's sheets. Placed once in the editor screen; each sheet's owner fills in
// its own functions and turns its flag on when the sheet is ready to use.
import QtQuick
import Corvisto

Item {
    id: host

    required property MockupDetailsViewModel editor

    // Controls that open a sheet are enabled only while its flag is on.
    property bool positionReady: false
    property bool cropperReady: false
    property bool adjustmentsReady: false
    property bool gradientReady: false
    property bool textReady: false
    property bool logoReady: false

    // Position and rotation of the mockup, and of a background picture.
    function openPosition() {
    }

    // The crop of the whole composition.
    function openCropper() {
    }

    // Colour adjustments of the device frame.
    function openFrameAdjustments() {
    }

    // Colour adjustments of one screen's picture.
    function openScreenAdjustments(layerId: string) {
    }

    // Colour adjustments of the background picture.
    function openBackgroundAdjustments() {
    }

    // The two colours and the kind of the background gradient.
    function openGradient() {
    }

    // The text layer `layerId`, or a new one for "".
    function openTextEditor(layerId: string) {
    }

    // The logo layer `layerId`, or a new one for "".
    function openLogoEditor(layerId: string) {
    }
}
