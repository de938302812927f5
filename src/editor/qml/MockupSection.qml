// The "Mockup" section: flip, position, crop and frame adjustments; glare, shadow,
// reflection; and, for transparent mockups, the background.
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvisto

EditorSection {
    id: root

    required property MockupDetailsViewModel editor
    required property EditorSheetHost sheetHost
    readonly property MockupSectionViewModel section: editor.mockupSection

    objectName: "mockupSection"
    heading: "Mockup"
    symbol: "laptopcomputer.and.iphone"

    RowLayout {
        Layout.fillWidth: true
        ActionButton {
            objectName: "flipButton"
            title: "Flip"
            icon: "arrow.left.and.right.righttriangle.left.righttriangle.right"
            onTapped: root.section.flip = !root.section.flip
        }
        Item {
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "positionButton"
            title: "Position"
            icon: "move.3d"
            // Only a transparent mockup can move over its background.
            opacity: root.editor.isTransparent ? 1.0 : 0.6
            active: root.editor.isTransparent
            onTapped: root.sheetHost.openPosition()
        }
        Item {
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "cropButton"
            title: "Crop"
            icon: "crop"
            onTapped: root.sheetHost.openCropper()
        }
        Item {
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "editFrameButton"
            title: "Edit"
            icon: "wand.and.stars.inverse"
            onTapped: root.sheetHost.openFrameAdjustments()
        }
    }

    SwitchRow {
        visible: root.section.hasGlareLayer
        text: "Screen Glare"
        checked: root.section.glare
        onToggled: root.section.glare = checked
    }
    SwitchRow {
        visible: root.section.hasShadowLayer
        text: "Shadow"
        checked: root.section.shadow
        onToggled: root.section.shadow = checked
    }

    RowLayout {
        objectName: "reflectionRow"
        visible: root.editor.isTransparent && root.section.hasReflection
        Layout.fillWidth: true
        Label {
            text: "Bottom Reflection"
            Layout.fillWidth: true
        }
        ComboBox {
            objectName: "reflectionPicker"
            // The choice n is shown as n followed by "0 px": 2 reads "20 px".
            model: [{
                    "value": 0,
                    "text": "None"
                }, {
                    "value": 2,
                    "text": "20 px"
                }, {
                    "value": 4,
                    "text": "40 px"
                }, {
                    "value": 6,
                    "text": "60 px"
                }, {
                    "value": 8,
                    "text": "80 px"
                }]
            textRole: "text"
            valueRole: "value"
            currentIndex: indexOfValue(root.section.reflectionHeight)
            onActivated: root.section.reflectionHeight = currentValue
        }
    }

    RowLayout {
        objectName: "backgroundFillRow"
        visible: root.editor.isTransparent
        Layout.fillWidth: true
        Label {
            text: "Background Fill"
            Layout.fillWidth: true
        }
        ComboBox {
            objectName: "backgroundFillPicker"
            model: ["None", "Color", "Gradient", "Image"]
            // The kinds' order.
            currentIndex: root.section.backgroundKind
            onActivated: root.section.backgroundKind = currentIndex
        }
    }

    RowLayout {
        objectName: "backgroundColorRow"
        visible: root.editor.isTransparent && root.section.backgroundKind === MockupSectionViewModel.BackgroundKind.Color
        Layout.fillWidth: true
        Label {
            text: "Background Color"
            Layout.fillWidth: true
        }
        Rectangle {
            implicitWidth: 28
            implicitHeight: 28
            radius: 14
            color: root.section.backgroundColor
            border.color: "#c6c6c8"
            MouseArea {
                anchors.fill: parent
                onClicked: colorDialog.open()
            }
        }
    }

    RowLayout {
        objectName: "gradientRow"
        visible: root.editor.isTransparent && root.section.backgroundKind === MockupSectionViewModel.BackgroundKind.Gradient
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        Label {
            text: "Gradient"
            Layout.fillWidth: true
        }
        Item {
            implicitWidth: 25
            implicitHeight: 25
            PictureView {
                anchors.fill: parent
                fill: true
                image: root.editor.pictures.gradientThumbnail
            }
            RoundedCorners {
                anchors.fill: parent
                radius: 12.5
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.sheetHost.openGradient()
            }
        }
    }

    BackgroundImageCardView {
        visible: root.editor.isTransparent && root.section.backgroundKind === MockupSectionViewModel.BackgroundKind.Image
        Layout.fillWidth: true
        editor: root.editor
        sheetHost: root.sheetHost
    }

    ColorDialog {
        id: colorDialog
        title: "Background Color"
        selectedColor: root.section.backgroundColor
        onAccepted: root.section.backgroundColor = Qt.rgba(selectedColor.r, selectedColor.g, selectedColor.b, 1)
    }

    component SwitchRow: RowLayout {
        id: row
        property alias text: label.text
        property alias checked: toggle.checked
        signal toggled
        Layout.fillWidth: true
        Label {
            id: label
            Layout.fillWidth: true
        }
        Switch {
            id: toggle
            onToggled: row.toggled()
        }
    }

    component ActionButton: MockupButton {
        id: action
        property bool active: true
        signal tapped
        opacity: active ? 1.0 : 0.6
        MouseArea {
            anchors.fill: parent
            enabled: action.active
            onClicked: action.tapped()
        }
    }
}
