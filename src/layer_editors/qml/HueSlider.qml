// The hue control: a slider over 0 to 360 degrees in steps of 5, on a rainbow band that runs
// from hue 0 at the leading edge to hue 350 at the trailing edge.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

Item {
    id: root

    /// Degrees.
    property real baseHue: 180
    /// The user moved the slider to `value` degrees.
    signal moved(real value)

    implicitWidth: slider.implicitWidth
    implicitHeight: slider.implicitHeight

    Canvas {
        id: band
        objectName: "hueBand"
        // Under the slider's track, a little wider than the track itself.
        x: slider.leftPadding
        width: slider.availableWidth
        height: 6
        anchors.verticalCenter: parent.verticalCenter
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            // 71 colours, hue 0, 5, ..., 350, evenly spaced; 360 is not repeated.
            const gradient = ctx.createLinearGradient(0, 0, width, 0)
            for (let i = 0; i <= 70; ++i)
                gradient.addColorStop(i / 70, Qt.hsva(i * 5 / 360, 1, 1, 1))
            ctx.fillStyle = gradient
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, height / 2, height / 2)
            ctx.fill()
        }
    }
    Slider {
        id: slider
        objectName: "Hue slider"
        anchors.fill: parent
        topPadding: 2
        bottomPadding: 2
        from: 0
        to: 360
        stepSize: 5
        snapMode: Slider.SnapAlways
        value: root.baseHue
        Material.accent: Qt.rgba(1, 1, 1, 0.3)
        onMoved: root.moved(value)
        // The style's knob takes the faint accent; this one shows on every hue.
        handle: Rectangle {
            objectName: "hueKnob"
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + (slider.availableHeight - height) / 2
            implicitWidth: 22
            implicitHeight: 22
            radius: 11
            color: Qt.hsva(slider.value / 360, 1, 1, 1)
            border.width: 3
            border.color: "white"
        }
    }
}
