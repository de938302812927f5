// The cropper: a window over the picture, moved by dragging it and resized by dragging its
// corner handles; "checkmark" stores the crop, "xmark" leaves it. No swipe or outside click
// closes it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: root

    required property MockupDocument document
    readonly property ImageCroppingViewModel model: ImageCroppingViewModel {}
    readonly property real pixelScale: model.scale
    readonly property rect crop: model.window

    objectName: "cropperSheet"
    Component.onCompleted: model.open(document)
    closePolicy: Popup.NoAutoClose
    panelWidth: 680
    panelHeight: 960

    component CornerHandle: Rectangle {
        id: handle
        property int directionX
        property int directionY
        property real pixelScale: 1
        /// Dragged by (`dx`, `dy`) picture pixels since the drag began; `released` at its end.
        signal dragged(int directionX, int directionY, real dx, real dy)
        signal released
        x: (directionX < 0 ? 0 : parent.width) - width / 2
        y: (directionY < 0 ? 0 : parent.height) - height / 2
        width: 20
        height: 20
        radius: 10
        color: Looks.systemBlue
        border.color: "white"
        border.width: 2
        DragHandler {
            target: null
            dragThreshold: 10
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveTranslationChanged: {
                if (active)
                    handle.dragged(handle.directionX, handle.directionY,
                                   activeTranslation.x / handle.pixelScale,
                                   activeTranslation.y / handle.pixelScale)
            }
            onActiveChanged: {
                if (!active)
                    handle.released()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SheetHeaderBar {
            title: qsTr("Crop Image")
            confirmEnabled: root.model.ready
            Layout.fillWidth: true
            onCancelled: root.close()
            onConfirmed: {
                root.model.confirm()
                root.close()
            }
        }

        Item {
            id: area
            objectName: "cropArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Binding {
                target: root.model
                property: "containerSize"
                value: Qt.size(area.width, area.height)
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: !root.model.ready && !root.model.failed
            }
            Label {
                anchors.centerIn: parent
                visible: root.model.failed
                text: qsTr("The picture could not be prepared.")
                textFormat: Text.PlainText
                color: Looks.systemGray
            }

            Item {
                id: picture
                visible: root.model.ready
                x: Math.round((area.width - width) / 2)
                width: root.model.imageSize.width * root.pixelScale
                height: root.model.imageSize.height * root.pixelScale

                PreviewSurface {
                    anchors.fill: parent
                    image: root.model.image
                }

                Rectangle {
                    id: cropWindow
                    objectName: "cropWindow"
                    x: root.crop.x * root.pixelScale
                    y: root.crop.y * root.pixelScale
                    width: root.crop.width * root.pixelScale
                    height: root.crop.height * root.pixelScale
                    color: Qt.rgba(0, 0, 0, 0.3)
                    border.color: Qt.rgba(1, 1, 1, 0.8)
                    border.width: Math.max(1, 2 * root.pixelScale)

                    CropGuideLine {
                        anchors.verticalCenter: parent.verticalCenter
                        length: parent.width
                        dash: Math.max(3, 4 * root.pixelScale)
                    }
                    CropGuideLine {
                        anchors.horizontalCenter: parent.horizontalCenter
                        length: parent.height
                        dash: Math.max(3, 4 * root.pixelScale)
                        vertical: true
                    }

                    DragHandler {
                        target: null
                        dragThreshold: 10
                        onActiveTranslationChanged: {
                            if (active)
                                root.model.moveWindow(activeTranslation.x / root.pixelScale,
                                                      activeTranslation.y / root.pixelScale)
                        }
                        onActiveChanged: {
                            if (!active)
                                root.model.endMove()
                        }
                    }

                    CornerHandle {
                        objectName: "topLeftHandle"
                        pixelScale: root.pixelScale
                        onDragged: (directionX, directionY, dx, dy) => root.model.resizeWindow(directionX, directionY, dx, dy)
                        onReleased: root.model.endResize()
                        directionX: -1
                        directionY: -1
                    }
                    CornerHandle {
                        objectName: "topRightHandle"
                        pixelScale: root.pixelScale
                        onDragged: (directionX, directionY, dx, dy) => root.model.resizeWindow(directionX, directionY, dx, dy)
                        onReleased: root.model.endResize()
                        directionX: 1
                        directionY: -1
                    }
                    CornerHandle {
                        objectName: "bottomRightHandle"
                        pixelScale: root.pixelScale
                        onDragged: (directionX, directionY, dx, dy) => root.model.resizeWindow(directionX, directionY, dx, dy)
                        onReleased: root.model.endResize()
                        directionX: 1
                        directionY: 1
                    }
                    CornerHandle {
                        objectName: "bottomLeftHandle"
                        pixelScale: root.pixelScale
                        onDragged: (directionX, directionY, dx, dy) => root.model.resizeWindow(directionX, directionY, dx, dy)
                        onReleased: root.model.endResize()
                        directionX: -1
                        directionY: 1
                    }
                }
            }
        }
    }
}
