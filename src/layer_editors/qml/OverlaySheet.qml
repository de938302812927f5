// The text and logo sheets' common part: a bar with "xmark", the title, the reset symbol where
// there is one and "checkmark", the live preview, a notice, then the sheet's controls. It stays
// above the on-screen keyboard while that is up.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

SheetPopup {
    id: sheet

    property string title
    /// The picture shown: the latest preview, else the device picture.
    property var previewImage
    /// The reset symbol in the bar (the text sheet has one, the logo sheet not).
    property bool hasReset: false
    /// A message above the controls; none when empty.
    property string notice
    /// The sheet's controls.
    default property alias controls: controlColumn.data
    readonly property real keyboardHeight: InputMethod.visible ? InputMethod.keyboardRectangle.height : 0

    signal closeRequested
    signal confirmRequested
    signal resetRequested

    panelWidth: 620
    focus: true
    // Above the on-screen keyboard while it is up: the controls shrink the preview instead of
    // going under the keyboard.
    bottomPadding: 16 + keyboardHeight

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            spacing: 0
            BarButton {
                objectName: "closeButton"
                symbol: "xmark"
                onClicked: sheet.closeRequested()
            }
            // Keeps the title centred when the reset symbol is on the other side.
            Item {
                visible: sheet.hasReset
                Layout.leftMargin: sheet.compact ? 8 : 25
                implicitWidth: 40
            }
            Item {
                Layout.fillWidth: true
            }
            Label {
                text: sheet.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
            }
            BarButton {
                objectName: "resetButton"
                visible: sheet.hasReset
                Layout.rightMargin: sheet.compact ? 8 : 20
                symbol: "arrow.counterclockwise"
                onClicked: sheet.resetRequested()
            }
            BarButton {
                objectName: "confirmButton"
                symbol: "checkmark"
                onClicked: sheet.confirmRequested()
            }
        }

        PreviewSurface {
            objectName: "preview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            image: sheet.previewImage
        }

        Label {
            objectName: "notice"
            Layout.fillWidth: true
            visible: sheet.notice !== ""
            text: sheet.notice
            textFormat: Text.PlainText
            color: "#ff3b30"
            wrapMode: Text.Wrap
        }

        ScrollView {
            id: controlScroll
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(controlColumn.implicitHeight, sheet.availableHeight * 0.62)
            // The scroll bars lie over the content: nothing scrolls sideways, and the controls
            // stay clear of the vertical bar, so a colour well at the end of a row (the last
            // row, too) takes its own clicks.
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            rightPadding: ScrollBar.vertical.width
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: controlColumn
                width: controlScroll.availableWidth
                spacing: 8
            }
        }
    }

    component BarButton: ToolButton {
        id: barButton
        property string symbol
        Accessible.name: symbol
        contentItem: Symbol {
            name: barButton.symbol
            size: 22
            color: Looks.systemBlue
        }
    }
}
