// The welcome sheet; only its "Dismiss" button closes it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Popup {
    id: root

    required property IntroViewModel intro
    readonly property bool compact: Looks.isCompact(Overlay.overlay ? Overlay.overlay.width : 0)

    signal dismissRequested

    objectName: "introSheet"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    x: Math.round((parent.width - width) / 2)
    y: compact ? 24 : Math.round((parent.height - height) / 2)
    width: compact ? parent.width : Math.min(parent.width - 80, 540)
    height: compact ? parent.height - 24 : Math.min(parent.height - 80, 620)
    padding: 10
    onAboutToShow: intro.shown()

    background: Rectangle {
        radius: 12
        color: "white"
    }

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 15
            text: "Welcome to Corvisto"
            font.pixelSize: 20
            font.bold: true
        }

        ListView {
            objectName: "featureList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 10
            clip: true
            spacing: 3
            model: root.intro
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                required property string symbol
                required property string text
                width: ListView.view.width
                spacing: 8
                Symbol {
                    Layout.margins: 8
                    name: parent.symbol
                    size: 28
                    color: Looks.systemBlue
                }
                Label {
                    Layout.fillWidth: true
                    text: parent.text
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
        }

        Button {
            objectName: "dismissButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(300, root.availableWidth)
            Layout.preferredHeight: 40
            Layout.bottomMargin: 16
            // The style's insets would shrink the blue frame below its 40 points.
            topInset: 0
            bottomInset: 0
            flat: true
            contentItem: Label {
                text: "Dismiss"
                font.bold: true
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 10
                color: Looks.systemBlue
            }
            onClicked: root.dismissRequested()
        }
    }
}
