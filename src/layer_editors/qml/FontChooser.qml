// The font chooser: a searchable list of the installed font families, each drawn in its own
// face; a tap writes the family's name.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Popup {
    id: chooser

    property string currentFamily

    signal chosen(string family)

    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.min(parent.width - 20, 420)
    height: Math.min(parent.height - 20, 560)
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    onVisibleChanged: if (visible) {
        search.text = ""
        families.filter = ""
        list.positionViewAtIndex(Math.max(0, families.indexOf(currentFamily)), ListView.Center)
    }
    background: Rectangle {
        radius: 12
        color: "white"
    }

    FontFamilyListModel {
        id: families
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: search
                objectName: "fontSearch"
                Layout.fillWidth: true
                placeholderText: "Search fonts"
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: families.filter = text
            }
            Button {
                text: "Done"
                flat: true
                onClicked: chooser.close()
            }
        }
        ListView {
            id: list
            objectName: "fontList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: families
            delegate: ItemDelegate {
                id: entry
                required property string family
                width: ListView.view.width
                highlighted: entry.family === chooser.currentFamily
                contentItem: Label {
                    text: entry.family
                    font.family: entry.family
                    font.pixelSize: 18
                    elide: Text.ElideRight
                }
                onClicked: {
                    chooser.chosen(entry.family)
                    chooser.close()
                }
            }
            ScrollIndicator.vertical: ScrollIndicator {}
        }
    }
}
