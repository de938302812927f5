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
    sourceSize: Qt.size(size * 2, size * 2)
    fillMode: Image.PreserveAspectFit
    source: name ? "image://symbol/" + name + "/" + hex(color) : ""

    function hex(c: color): string {
        return [c.r, c.g, c.b].map(v => ("0" + Math.round(v * 255).toString(16)).slice(-2)).join("")
    }
    Accessible.ignored: true
}
