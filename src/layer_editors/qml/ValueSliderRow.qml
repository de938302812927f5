// One control row of a sheet: a caption, a slider and the value as text.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    id: root

    property string caption
    property real value
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    /// Decimals of the value text.
    property int decimals: 2
    property real captionWidth: 92

    /// The user moved the slider to `value`.
    signal moved(real value)

    spacing: 8

    Label {
        text: root.caption
        textFormat: Text.PlainText
        Layout.preferredWidth: root.captionWidth
        elide: Text.ElideRight
    }
    Slider {
        id: slider
        objectName: root.caption + " slider"
        Layout.fillWidth: true
        value: root.value
        onMoved: root.moved(value)
    }
    Label {
        text: root.value.toFixed(root.decimals)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: 48
    }
}
