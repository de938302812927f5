// Children stacked and centred; framed in a titled group box when a heading is given.
import QtQuick
import Corvisto
import QtQuick.Controls
import QtQuick.Layouts

GroupBox {
    id: root

    /// Title of the box; empty means no box, only the centred column.
    property string heading
    default property alias content: column.data

    title: heading
    padding: heading ? 12 : 0
    topPadding: heading ? implicitLabelHeight + 12 : 0
    background.visible: heading !== ""
    label.visible: heading !== ""

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 8
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].Layout.alignment = Qt.AlignHCenter
        }
    }
}
