// Children in one column on narrow windows, side by side otherwise.
import QtQuick
import Corvisto
import QtQuick.Layouts

GridLayout {
    id: root

    /// Vertical alignment of the children when they are side by side.
    property int verticalAlignment: Qt.AlignVCenter
    property real spacing: 8
    property bool compact: Looks.isCompact(Window.width)

    columns: compact ? 1 : Math.max(1, children.length)
    rowSpacing: spacing
    columnSpacing: spacing
    onChildrenChanged: alignChildren()
    onCompactChanged: alignChildren()
    onVerticalAlignmentChanged: alignChildren()
    Component.onCompleted: alignChildren()

    function alignChildren() {
        for (let i = 0; i < children.length; ++i)
            children[i].Layout.alignment = compact ? Qt.AlignLeft : verticalAlignment
    }
}
