// The row of one logo layer in the editor's layer list.
import QtQuick
import Corvisto

OverlayLayerRow {
    id: row

    required property var thumbnail
    required property string logoCaption

    objectName: "logoLayerRow"
    title: "Logo"
    caption: row.logoCaption
    deleteQuestion: "Do you want to delete this logo?"

    LayerThumbnail {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(0.82, 0.82, 0.84, 0.5)
        image: row.thumbnail
    }
}
