// Paints the corners outside a rounded rectangle in the colour behind it, so that what lies
// below looks clipped to the rounding; real clipping needs shader effects, which the software
// renderer (offscreen, some virtual displays) does not draw.
import QtQuick
import QtQuick.Shapes

Shape {
    id: root

    property real radius: 10
    /// The colour around the rounded item.
    property color color: "white"

    antialiasing: true

    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        fillRule: ShapePath.OddEvenFill
        PathSvg {
            readonly property real w: root.width
            readonly property real h: root.height
            readonly property real r: Math.min(root.radius, w / 2, h / 2)
            path: `M 0 0 H ${w} V ${h} H 0 Z `
                  + `M ${r} 0 H ${w - r} A ${r} ${r} 0 0 1 ${w} ${r} V ${h - r} `
                  + `A ${r} ${r} 0 0 1 ${w - r} ${h} H ${r} A ${r} ${r} 0 0 1 0 ${h - r} `
                  + `V ${r} A ${r} ${r} 0 0 1 ${r} 0 Z`
        }
    }
}
