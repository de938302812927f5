// A dashed white line of `length` points across the crop window; `vertical` turns it.
import QtQuick

Canvas {
    id: line

    property real length
    property real dash: 4
    property bool vertical: false

    width: vertical ? 1 : length
    height: vertical ? length : 1
    onLengthChanged: requestPaint()
    onDashChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.fillStyle = "white"
        for (let at = 0; at < length; at += 2 * dash) {
            const piece = Math.min(dash, length - at)
            if (vertical)
                ctx.fillRect(0, at, 1, piece)
            else
                ctx.fillRect(at, 0, piece, 1)
        }
    }
}
