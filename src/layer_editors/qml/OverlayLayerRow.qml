// One text or logo layer in the editor's layer list: a picture, a title and a caption, the
// edit symbol and the delete symbol, whose "Warning" alert confirms the deletion.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Item {
    id: row

    required property string layerId
    property string title
    property string caption
    /// The question the "Warning" alert asks before "Delete".
    property string deleteQuestion
    /// The delete confirmation is up.
    property bool showDelete: false
    /// What stands in the 50 point square at the start of the row.
    default property alias picture: pictureSlot.data

    /// "Edit" (the pencil was tapped) or "Delete" (the deletion was confirmed).
    signal didSelectAction(string action, string layerId)

    implicitHeight: content.implicitHeight + 18

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 9
        spacing: 15

        Item {
            id: pictureSlot
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Label {
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "caption"
                Layout.fillWidth: true
                text: row.caption
                textFormat: Text.PlainText
                color: Looks.systemGray
                font.pixelSize: 15
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        ToolButton {
            objectName: "editButton"
            Accessible.name: "Edit"
            icon.width: 0
            contentItem: Symbol {
                name: "pencil"
                size: 25
                color: Looks.systemBlue
            }
            onClicked: row.didSelectAction("Edit", row.layerId)
        }

        ToolButton {
            objectName: "deleteButton"
            Accessible.name: "Delete"
            contentItem: Symbol {
                name: "xmark.bin"
                size: 25
                color: "#ff3b30"
            }
            onClicked: row.showDelete = true
        }
    }

    EditorAlert {
        objectName: "deleteAlert"
        title: "Warning"
        message: row.deleteQuestion
        actionText: "Delete"
        destructive: true
        shown: row.showDelete
        onDismissed: row.showDelete = false
        onActionChosen: row.didSelectAction("Delete", row.layerId)
    }
}
