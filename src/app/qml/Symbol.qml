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
    source: name ? "image://symbol/" + name + "/" + root.color.toString().slice(-6) : ""
    Accessible.ignored: true
}
