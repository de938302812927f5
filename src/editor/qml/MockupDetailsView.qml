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
    /// The window's loading overlay is up: no action may start.
    property bool blocked: false
    /// The editor's own actions may run.
    readonly property bool ready: editor.previews.hasPreview && !blocked
    readonly property bool phone: Looks.isCompact(width)
    /// What runs once unsaved changes are saved or discarded.
    property var pendingLeave: null
    /// The window is closing after the user settled the unsaved changes.
    property bool closing: false

    /// Runs `leave` now when nothing is unsaved, else once the user saved or discarded.
    function requestLeave(leave) {
        if (!editor.hasUnsavedChanges) {
            leave()
            return
        }
        pendingLeave = leave
        unsavedAlert.open()
    }
    function finishLeave() {
        const leave = pendingLeave
        pendingLeave = null
        if (leave)
            leave()
    }
    function goBack() {
        requestLeave(() => root.StackView.view.pop())
    }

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
                onClicked: root.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            ToolButton {
                objectName: "compositionMenuButton"
                text: "\u22EE"
                font.pixelSize: 20
                enabled: root.ready
                Accessible.name: "Composition"
                onClicked: compositionMenu.open()
                Menu {
                    id: compositionMenu
                    y: parent.height
                    MenuItem {
                        objectName: "saveCompositionItem"
                        text: "Save Composition..."
                        onTriggered: {
                            root.pendingLeave = null
                            saveCompositionDialog.open()
                        }
                    }
                    MenuItem {
                        objectName: "openCompositionItem"
                        text: "Open Composition..."
                        onTriggered: openCompositionDialog.open()
                    }
                }
            }
            ToolButton {
                objectName: "favoriteButton"
                icon.source: "image://symbol/" + (root.editor.favorite.isFavorite ? "star.fill" : "star")
                icon.color: Looks.systemBlue
                Accessible.name: root.editor.favorite.isFavorite ? "Remove from favourites" : "Add to favourites"
                onClicked: root.editor.favorite.toggle()
            }
        }
    }

    GridLayout {
        objectName: "editorBody"
        anchors.fill: parent
        visible: root.editor.previews.hasPreview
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
        visible: !root.editor.previews.hasPreview && root.editor.loadProgress < 1
        value: root.editor.loadProgress
    }

    EditorSheetHost {
        id: sheetHost
        objectName: "sheetHost"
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

    // Why a picture, a save or an open failed, shown once: dismissing it clears the reason.
    EditorAlert {
        objectName: "messageAlert"
        title: "Error"
        cancelText: "OK"
        message: root.editor.pictureMessage
        shown: root.editor.pictureMessage !== ""
        onDismissed: root.editor.pictureMessage = ""
    }

    EditorAlert {
        objectName: "exportErrorAlert"
        title: "Error"
        cancelText: "OK"
        message: "Failed to export mockup."
        shown: root.editor.showRenderErrorAlert
        onDismissed: root.editor.showRenderErrorAlert = false
    }

    SharePanel {
        editor: root.editor
    }

    SaveFileDialog {
        id: saveCompositionDialog
        objectName: "saveComposition"
        title: "Save Composition"
        nameFilters: ["Compositions (*.json)"]
        suffix: "json"
        currentFolder: FileChoice.picturesFolder()
        suggestedFile: root.editor.compositions.suggestedFile
        onChosen: file => {
            if (root.editor.compositions.save(file))
                root.finishLeave()
        }
    }

    UnsavedChangesAlert {
        id: unsavedAlert
        onSaveChosen: saveCompositionDialog.open()
        onDiscardChosen: root.finishLeave()
    }

    // Closing the window asks about unsaved changes like the back button does.
    Connections {
        target: root.Window.window
        function onClosing(close) {
            if (root.closing || !root.editor.hasUnsavedChanges)
                return
            close.accepted = false
            root.requestLeave(() => {
                root.closing = true
                root.Window.window.close()
            })
        }
    }

    FileDialog {
        id: openCompositionDialog
        title: "Open Composition"
        nameFilters: ["Compositions (*.json)"]
        currentFolder: FileChoice.picturesFolder()
        onAccepted: root.editor.compositions.open(selectedFile)
    }

    Shortcut {
        sequences: ["Ctrl+E"]
        enabled: root.ready && !root.editor.previews.isRendering
        onActivated: root.editor.exportMockup()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        enabled: root.ready
        onActivated: {
            root.pendingLeave = null
            saveCompositionDialog.open()
        }
    }
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: !root.blocked
        onActivated: root.goBack()
    }
    Shortcut {
        sequences: ["Ctrl+O"]
        enabled: root.ready
        onActivated: openCompositionDialog.open()
    }
    Shortcut {
        sequences: ["Ctrl+V"]
        enabled: root.ready
        onActivated: root.editor.pictures.pastePicture(root.editor.pictures.pasteSlot())
    }
}
