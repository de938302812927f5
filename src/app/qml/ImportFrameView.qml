// "Import Frame…": the user's device picture with the screens found on it as corner handles
// to drag; screens can be added and removed, the title and category set, and the frame saved
// into the user's own mockups. Without a screen found, the user places the corners by hand.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: root

    required property ImportFrameViewModel model
    property int selectedScreen: 0
    readonly property real pictureWidth: model.pictureSize.width
    readonly property real pictureHeight: model.pictureSize.height
    readonly property real pixelScale: pictureWidth > 0
                                       ? Math.min(area.width / pictureWidth,
                                                  area.height / pictureHeight) : 1

    objectName: "importFrameSheet"
    closePolicy: Popup.NoAutoClose
    panelWidth: 960
    panelHeight: 900

    Connections {
        target: root.model
        function onSaved() {
            root.close()
        }
    }

    component CornerHandle: Rectangle {
        id: handle
        required property point point
        property real pixelScale: 1
        property bool selected
        property point start
        signal picked
        /// Dragged to (`x`, `y`) picture pixels.
        signal moved(real x, real y)
        x: point.x * pixelScale - width / 2
        y: point.y * pixelScale - height / 2
        width: 22
        height: 22
        radius: 11
        color: selected ? Looks.systemBlue : "#8e8e93"
        border.color: "white"
        border.width: 2
        DragHandler {
            target: null
            dragThreshold: 2
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveChanged: {
                if (active) {
                    handle.start = handle.point
                    handle.picked()
                }
            }
            onActiveTranslationChanged: {
                if (active)
                    handle.moved(handle.start.x + activeTranslation.x / handle.pixelScale,
                                 handle.start.y + activeTranslation.y / handle.pixelScale)
            }
        }
        TapHandler {
            onTapped: handle.picked()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SheetHeaderBar {
            title: qsTr("Import Frame")
            confirmEnabled: root.model.canSave
            Layout.fillWidth: true
            onCancelled: {
                root.model.clear()
                root.close()
            }
            onConfirmed: root.model.save()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                objectName: "openPictureButton"
                text: qsTr("Open Picture…")
                onClicked: picker.open()
            }
            Button {
                objectName: "addScreenButton"
                text: qsTr("Add Screen")
                enabled: root.pictureWidth > 0
                onClicked: {
                    root.model.addScreen()
                    root.selectedScreen = root.model.screens.length - 1
                }
            }
            Button {
                objectName: "removeScreenButton"
                text: qsTr("Remove Screen")
                enabled: root.model.screens.length > 0
                onClicked: {
                    root.model.removeScreen(root.selectedScreen)
                    root.selectedScreen = 0
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Label {
            objectName: "importMessage"
            Layout.fillWidth: true
            text: root.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Looks.systemGray
        }

        Item {
            id: area
            objectName: "importArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            BusyIndicator {
                anchors.centerIn: parent
                running: root.model.busy
            }
            Label {
                anchors.centerIn: parent
                visible: root.pictureWidth <= 0 && !root.model.busy
                text: qsTr("Open, drop or paste a picture of a device.")
                color: Looks.systemGray
            }

            Item {
                id: picture
                objectName: "importPicture"
                x: Math.round((area.width - width) / 2)
                y: Math.round((area.height - height) / 2)
                width: root.pictureWidth * root.pixelScale
                height: root.pictureHeight * root.pixelScale
                visible: root.pictureWidth > 0

                PictureView {
                    anchors.fill: parent
                    image: root.model.picture
                }

                // One delegate per screen, kept while its corners move: a drag in progress
                // would end if its handle were made anew.
                Repeater {
                    model: root.model.screens.length
                    // Delegates reach the sheet by id; Qt 6.4's qmllint cannot tell that they may.
                    // qmllint disable unqualified
                    delegate: Item {
                        id: screenItem
                        required property int index
                        readonly property var corners: root.model.screens[index]
                        readonly property bool selected: root.selectedScreen === index
                        anchors.fill: parent

                        Canvas {
                            anchors.fill: parent
                            property var corners: screenItem.corners
                            property bool selected: screenItem.selected
                            property real scale: root.pixelScale
                            onCornersChanged: requestPaint()
                            onSelectedChanged: requestPaint()
                            onScaleChanged: requestPaint()
                            onPaint: {
                                const context = getContext("2d")
                                context.reset()
                                if (!corners)
                                    return
                                context.beginPath()
                                context.moveTo(corners[0].x * scale, corners[0].y * scale)
                                for (let i = 1; i < 4; ++i)
                                    context.lineTo(corners[i].x * scale, corners[i].y * scale)
                                context.closePath()
                                context.fillStyle = Qt.rgba(0, 0.48, 1, 0.15)
                                context.fill()
                                context.lineWidth = 2
                                context.strokeStyle = selected ? Looks.systemBlue : "#8e8e93"
                                context.stroke()
                            }
                        }

                        Repeater {
                            model: 4
                            delegate: CornerHandle {
                                required property int index
                                objectName: "corner" + screenItem.index + "_" + index
                                point: screenItem.corners ? screenItem.corners[index] : Qt.point(0, 0)
                                pixelScale: root.pixelScale
                                selected: screenItem.selected
                                onPicked: root.selectedScreen = screenItem.index
                                onMoved: (x, y) => root.model.moveCorner(screenItem.index, index, x, y)
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: qsTr("Title")
            }
            TextField {
                objectName: "importTitle"
                Layout.fillWidth: true
                text: root.model.title
                onTextEdited: root.model.title = text
            }
            Label {
                text: qsTr("Category")
            }
            ComboBox {
                objectName: "importCategory"
                implicitContentWidthPolicy: ComboBox.WidestText
                model: root.model.categoryNames
                currentIndex: root.model.categoryIndex
                onActivated: index => root.model.categoryIndex = index
            }
        }
    }

    PhotoPicker {
        id: picker
        title: qsTr("Choose a Device Picture")
        onAccepted: root.model.openFile(selectedFile)
    }
}
