// The text rows, then the logo rows, of the editor's layer list, each followed by a divider
// except the last entry.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvisto

ColumnLayout {
    id: root

    required property MockupDocument document
    required property EditorSheetHost sheetHost
    /// How many rows there are.
    readonly property int count: root.textLayers.count + root.logoLayers.count
    readonly property TextLayerListModel textLayers: TextLayerListModel {
        document: root.document
    }
    readonly property LogoLayerListModel logoLayers: LogoLayerListModel {
        document: root.document
    }

    spacing: 5

    Repeater {
        model: root.textLayers
        ColumnLayout {
            id: textEntry
            required property int index
            required property string layerId
            required property string text
            Layout.fillWidth: true
            spacing: 5
            TextLayerView {
                Layout.fillWidth: true
                layerId: textEntry.layerId
                text: textEntry.text
                onDidSelectAction: (action, layerId) => {
                    if (action === "Delete")
                        root.textLayers.deleteLayer(layerId)
                    else
                        root.sheetHost.openTextEditor(layerId)
                }
            }
            Divider {
                visible: textEntry.index < root.textLayers.count - 1 || root.logoLayers.count > 0
            }
        }
    }

    Repeater {
        model: root.logoLayers
        ColumnLayout {
            id: logoEntry
            required property int index
            required property string layerId
            required property var thumbnail
            required property string caption
            Layout.fillWidth: true
            spacing: 5
            LogoLayerView {
                Layout.fillWidth: true
                layerId: logoEntry.layerId
                thumbnail: logoEntry.thumbnail
                logoCaption: logoEntry.caption
                onDidSelectAction: (action, layerId) => {
                    if (action === "Delete")
                        root.logoLayers.deleteLayer(layerId)
                    else
                        root.sheetHost.openLogoEditor(layerId)
                }
            }
            Divider {
                visible: logoEntry.index < root.logoLayers.count - 1
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#c6c6c8"
    }
}
