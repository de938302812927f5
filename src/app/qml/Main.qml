// The one window: a navigation stack with the browser at its root, and the loading overlay.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Corvisto

ApplicationWindow {
    id: window

    required property AppModel app

    x: app.windowGeometry.x
    y: app.windowGeometry.y
    width: app.windowGeometry.width
    height: app.windowGeometry.height
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Corvisto"
    Material.theme: Material.Light
    Material.accent: Looks.systemBlue
    Material.primary: "#f9f9f9"
    onClosing: app.saveWindowGeometry(window)

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        enabled: !window.app.config.isLoading
        initialItem: browserPage
    }

    /// The open "Import Frame…" sheet; null while none is open.
    property Popup importSheet: null

    /// Opens "Import Frame…", unless it is open; a new sheet each time, as sheets are destroyed
    /// when they close.
    function openImportFrame() {
        if (importSheet)
            return
        importSheet = importFrameSheet.createObject(window, {
            "model": window.app.importFrame
        }) as Popup
        importSheet.open()
    }

    MockupsView {
        id: browserPage
        browser: window.app.browser
        info: window.app.info
        intro: window.app.intro
        onImportFrameRequested: window.openImportFrame()
        onMockupOpened: mockupId => window.showEditor(window.app.openEditor(mockupId))
    }

    // The editor's page; its actions wait while the loading overlay is up.
    function showEditor(editor) {
        if (editor)
            stack.push(editorPage, {
                "editor": editor,
                "blocked": Qt.binding(() => window.app.config.isLoading)
            })
    }

    Component {
        id: editorPage
        MockupDetailsView {}
    }

    Component {
        id: importFrameSheet
        ImportFrameView {}
    }

    // A device picture dropped on the browser, or pasted there, opens "Import Frame…" with it.
    DropArea {
        objectName: "frameDropArea"
        anchors.fill: parent
        enabled: stack.depth === 1 && !window.app.config.isLoading
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            window.app.importFrame.openFile(drop.urls[0])
            window.openImportFrame()
            drop.accept()
        }
    }

    Connections {
        target: window.app
        function onEditorOpened(editor: MockupDetailsViewModel) {
            stack.push(editorPage, {
                "editor": editor
            })
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 24, 560)
        spacing: 8

        NoticeBar {
            objectName: "waitingPicturesNotice"
            width: parent.width
            visible: window.app.waitingPictureCount > 0
            text: window.app.waitingPictureCount === 1 ? "1 picture is waiting: open a mockup to put it into its screen." : window.app.waitingPictureCount + " pictures are waiting: open a mockup to put them into its screens, in order."
            actionText: "Drop"
            onActionTriggered: window.app.dropWaitingPictures()
        }

        NoticeBar {
            objectName: "openMessageNotice"
            width: parent.width
            visible: window.app.openMessage !== ""
            text: window.app.openMessage
            actionText: "OK"
            onActionTriggered: window.app.openMessage = ""
        }
    }

    LoadingOverlay {
        objectName: "loadingOverlay"
        anchors.fill: parent
        visible: window.app.config.isLoading
    }

    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: !window.app.config.isLoading && stack.depth === 1
        onActivated: browserPage.focusSearch()
    }

    Shortcut {
        sequences: [StandardKey.Paste] // qmllint disable unqualified
        enabled: !window.app.config.isLoading && stack.depth === 1
        onActivated: {
            if (window.app.importFrame.paste())
                window.openImportFrame()
        }
    }

    Shortcut {
        sequences: ["Ctrl+Q"]
        onActivated: window.close()
    }

    // Work an earlier run left unsaved, offered once the catalogue that lists its mockup has
    // loaded. Made only then: most launches have nothing to offer.
    Loader {
        id: restoreOffer
        active: false
    }
    Connections {
        target: restoreOffer.item
        ignoreUnknownSignals: true
        function onRestored(editor) {
            window.showEditor(editor)
        }
    }
    Connections {
        target: window.app.browser
        function onLoadFinished(succeeded) {
            if (succeeded && !restoreOffer.active && window.app.recoverableTitle !== "") {
                restoreOffer.setSource("RestoreAlert.qml", {
                    "app": window.app
                })
                restoreOffer.active = true
            }
        }
    }
}
