// The editor of one mockup: the preview beside (or above) the controls, the favourite star,
// the alerts, the share panel and the keyboard shortcuts.
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvisto

Page {
    id: root

    required property MockupDetailsViewModel editor
    readonly property bool phone: Looks.isCompact(width)

    objectName: "editorPage"
    title: editor.title
    onPhoneChanged: editor.isPhone = phone
    Component.onCompleted: {
        editor.isPhone = phone
        editor.appear()
    }
    Component.onDestruction: editor.leave()

    background: Rectangle {
        color: "white"
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                icon.source: "image://symbol/chevron.backward"
                Accessible.name: "Back"
                onClicked: root.StackView.view.pop()
            }
            Label {
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            ToolButton {
                objectName: "favoriteButton"
                icon.source: "image://symbol/" + (root.editor.isFavorite ? "star.fill" : "star")
                icon.color: Looks.systemBlue
                Accessible.name: root.editor.isFavorite ? "Remove from favourites" : "Add to favourites"
                onClicked: root.editor.toggleFavorite()
            }
        }
    }

    GridLayout {
        objectName: "editorBody"
        anchors.fill: parent
        visible: root.editor.hasPreview
        columns: root.phone ? 1 : 2
        rowSpacing: 0
        columnSpacing: 0

        EditorPreview {
            Layout.fillWidth: true
            Layout.fillHeight: true
            editor: root.editor
        }

        EditorControls {
            objectName: "controlsColumn"
            Layout.fillWidth: root.phone
            Layout.fillHeight: !root.phone
            Layout.preferredWidth: root.phone ? -1 : 370
            Layout.preferredHeight: root.phone ? 320 : -1
            editor: root.editor
            sheetHost: sheetHost
            phone: root.phone
        }
    }

    // How far the mockup's files have come while they download (under the loading overlay).
    ProgressBar {
        objectName: "loadProgress"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: !root.editor.hasPreview && root.editor.loadProgress < 1
        value: root.editor.loadProgress
    }

    EditorSheetHost {
        id: sheetHost
        anchors.fill: parent
        editor: root.editor
    }

    EditorAlert {
        objectName: "resetAlert"
        title: "Warning"
        message: "Do you want to discard all your changes?"
        actionText: "Reset"
        destructive: true
        shown: root.editor.showResetAlert
        onDismissed: root.editor.showResetAlert = false
        onActionChosen: root.editor.reset()
    }

    EditorAlert {
        objectName: "loadErrorAlert"
        title: "Error"
        message: "Failed to load mockup. Please make sure you have an active internet connection."
        actionText: "Retry"
        shown: root.editor.showErrorAlert
        onDismissed: root.editor.showErrorAlert = false
        onActionChosen: root.editor.loadMockup()
    }

    EditorAlert {
        objectName: "exportErrorAlert"
        title: "Error"
        message: "Failed to export mockup."
        shown: root.editor.showRenderErrorAlert
        onDismissed: root.editor.showRenderErrorAlert = false
    }

    SharePanel {
        editor: root.editor
    }

    FileDialog {
        id: saveCompositionDialog
        title: "Save Composition"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Compositions (*.json)"]
        defaultSuffix: "json"
        currentFolder: root.editor.picturesFolder
        onAccepted: root.editor.saveComposition(selectedFile)
    }

    FileDialog {
        id: openCompositionDialog
        title: "Open Composition"
        nameFilters: ["Compositions (*.json)"]
        currentFolder: root.editor.picturesFolder
        onAccepted: root.editor.openComposition(selectedFile)
    }

    Shortcut {
        sequences: ["Ctrl+E"]
        enabled: root.editor.hasPreview && !root.editor.isRendering
        onActivated: root.editor.exportMockup()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        enabled: root.editor.hasPreview
        onActivated: saveCompositionDialog.open()
    }
    Shortcut {
        sequences: ["Ctrl+O"]
        enabled: root.editor.hasPreview
        onActivated: openCompositionDialog.open()
    }
    Shortcut {
        sequences: ["Ctrl+V"]
        enabled: root.editor.hasPreview && root.editor.selectedSlot !== ""
        onActivated: root.editor.pastePicture(root.editor.selectedSlot)
    }
}
