// Stands where the mockup editor will be: the mockup's title under a back button.
import QtQuick
import Corvisto
import QtQuick.Controls
import QtQuick.Layouts

Page {
    id: root

    required property string mockupId
    required property string mockupTitle

    objectName: "editorPage"
    title: mockupTitle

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
            Item {
                Layout.preferredWidth: 48
            }
        }
    }

    Label {
        anchors.centerIn: parent
        text: root.mockupTitle
        font.pixelSize: 22
    }
}
