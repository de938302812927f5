// The controls column: the sections (one tab at a time on phones) above the bottom bar.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Rectangle {
    id: root

    required property MockupDetailsViewModel editor
    required property EditorSheetHost sheetHost
    required property bool phone
    readonly property EditorTabs tabs: editor.tabs

    color: "#f2f2f7"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: root.phone ? 10 : 0
        spacing: 10

        RowLayout {
            objectName: "sectionTabs"
            visible: root.phone
            Layout.fillWidth: true
            spacing: 2
            Repeater {
                model: root.tabs.tabs
                // Delegates reach the screen by id; Qt 6.4's qmllint cannot tell that they may.
                // qmllint disable unqualified
                Button {
                    required property int modelData
                    objectName: "tab" + text
                    Layout.fillWidth: true
                    text: root.tabs.title(modelData)
                    flat: true
                    checkable: true
                    checked: root.tabs.selected === modelData
                    font.pixelSize: 13
                    font.capitalization: Font.MixedCase
                    onClicked: root.tabs.selected = modelData
                }
                // qmllint enable unqualified
            }
        }

        ScrollView {
            id: scroll
            objectName: "sectionScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0

                InfoSection {
                    Layout.fillWidth: true
                    visible: !root.phone || root.tabs.selected === EditorTabs.Tab.Info
                    editor: root.editor
                    phone: root.phone
                }
                ColorsSection {
                    Layout.fillWidth: true
                    visible: root.editor.hasColorVariations && (!root.phone || root.tabs.selected === EditorTabs.Tab.Colors)
                    editor: root.editor
                    phone: root.phone
                }
                MockupSection {
                    Layout.fillWidth: true
                    visible: !root.phone || root.tabs.selected === EditorTabs.Tab.Mockup
                    editor: root.editor
                    sheetHost: root.sheetHost
                    phone: root.phone
                }
                LayersSection {
                    Layout.fillWidth: true
                    visible: !root.phone || root.tabs.selected === EditorTabs.Tab.Layers
                    editor: root.editor
                    sheetHost: root.sheetHost
                    phone: root.phone
                }
            }
        }

        BottomBar {
            Layout.fillWidth: true
            Layout.margins: root.phone ? 0 : 10
            editor: root.editor
        }
    }
}
