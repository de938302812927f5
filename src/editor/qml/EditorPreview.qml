// The latest preview, fitted on the card colour; picture files dropped on a screen go into it.
import QtQuick
import Corvisto

Rectangle {
    id: root

    required property MockupDetailsViewModel editor

    color: Looks.cardColor

    PictureView {
        id: picture
        objectName: "previewPicture"
        anchors.fill: parent
        anchors.margins: 5
        image: root.editor.previews.preview
    }

    DropArea {
        anchors.fill: picture
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            const area = picture.pictureRect
            const slot = root.editor.pictures.screenAt((drop.x - area.x) / area.width, (drop.y - area.y) / area.height)
            root.editor.pictures.putPictureFile(slot, drop.urls[0])
            drop.accept()
        }
    }
}
