// The one window: a navigation stack with the browser at its root, and the loading overlay.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Corvisto

ApplicationWindow {
    id: window

    required property AppModel app

    width: app.windowSize.width
    height: app.windowSize.height
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Corvisto"
    Material.theme: Material.Light
    Material.accent: Looks.systemBlue
    Material.primary: "#f9f9f9"
    onClosing: app.saveWindowSize(width, height)

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        enabled: !window.app.config.isLoading
        initialItem: browserPage
    }

    MockupsView {
        id: browserPage
        browser: window.app.browser
        info: window.app.info
        intro: window.app.intro
        onMockupOpened: mockupId => {
            const editor = window.app.openEditor(mockupId)
            if (editor)
                stack.push(editorPage, {
                    "editor": editor
                })
        }
    }

    Component {
        id: editorPage
        MockupDetailsView {}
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
        sequences: ["Alt+Left", "Back"]
        enabled: stack.depth > 1
        onActivated: stack.pop()
    }
}
