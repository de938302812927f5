// The "Layers" section: "Add Text" and "Add Logo", a card per screen, then the text and logo
// rows, with a divider between entries.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

EditorSection {
    id: root

    required property MockupDetailsViewModel editor
    required property EditorSheetHost sheetHost

    objectName: "layersSection"
    heading: "Layers"
    symbol: "photo.on.rectangle"

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        AddButton {
            objectName: "addTextButton"
            text: "Add Text"
            symbol: "textbox"
            onClicked: root.sheetHost.openTextEditor("")
        }
        AddButton {
            objectName: "addLogoButton"
            text: "Add Logo"
            symbol: "photo"
            onClicked: root.sheetHost.openLogoEditor("")
        }
    }

    Repeater {
        id: cards
        model: root.editor.pictures.screenSlots
        // Delegates reach the screen by id; Qt 6.4's qmllint cannot tell that they may.
        // qmllint disable unqualified
        ColumnLayout {
            id: entry
            required property int index
            required property string layerId
            required property string title
            required property string caption
            required property int fillMode
            required property var thumbnail
            Layout.fillWidth: true
            spacing: 5
            ImageCardView {
                Layout.fillWidth: true
                editor: root.editor
                slotId: entry.layerId
                title: entry.title
                caption: entry.caption
                thumbnail: entry.thumbnail
                fillMode: entry.fillMode
                showFillMenu: true
                onEditRequested: root.sheetHost.openScreenAdjustments(entry.layerId)
            }
            // The last screen has a divider only when text or logo rows follow it.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#c6c6c8"
                visible: entry.index < cards.count - 1 || textLogoRows.visibleChildren.length > 0
            }
        }
        // qmllint enable unqualified
    }

    // The text and logo rows (TextLayerView, LogoLayerView) go into this column, each followed
    // by a divider except the very last entry.
    Column {
        id: textLogoRows
        objectName: "textLogoRows"
        Layout.fillWidth: true
        spacing: 5
        OverlayLayerRows {
            width: parent.width
            visible: count > 0
            document: root.editor.document
            sheetHost: root.sheetHost
        }
    }

    component AddButton: AbstractButton {
        id: button
        property string symbol
        Layout.fillWidth: true
        // Two fit side by side in the narrowest (320 pixel) window.
        Layout.minimumWidth: 100
        implicitHeight: 44
        opacity: enabled ? 1.0 : 0.6
        background: Rectangle {
            radius: 10
            color: button.down ? Qt.darker(Looks.cardColor, 1.1) : Looks.cardColor
        }
        contentItem: RowLayout {
            spacing: 6
            Item {
                Layout.fillWidth: true
            }
            Symbol {
                name: button.symbol
                size: 18
            }
            Label {
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: 15
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
