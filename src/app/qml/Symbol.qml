// A symbol of the bundled icon set, drawn in one colour.
import QtQuick
import Corvisto

Image {
    id: root

    property string name
    property color color: "black"
    property int size: 24

    width: size
    height: size
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    fillMode: Image.PreserveAspectFit
    source: name ? "image://symbol/" + name + "/" + hex(color) : ""

    // "rrggbb"; the provider draws opaque symbols.
    function hex(c: color): string {
        const channel = v => ("0" + Math.round(v * 255).toString(16)).slice(-2)
        return channel(c.r) + channel(c.g) + channel(c.b)
    }
    Accessible.ignored: true
}
