// The "Info" section: category, transparency, frame size, author and number of screens.
import QtQuick
import QtQuick.Layouts
import Corvisto

EditorSection {
    id: root

    required property MockupDetailsViewModel editor

    objectName: "infoSection"
    heading: "Info"
    symbol: "info.circle"

    MockupInfoRow {
        Layout.fillWidth: true
        titleCaption: "Category"
        titleText: root.editor.info.category
        title2Caption: "Transparent"
        title2Text: root.editor.isTransparent ? "Yes" : "No"
    }
    MockupInfoRow {
        Layout.fillWidth: true
        titleCaption: "Width"
        titleText: root.editor.info.frameSize.width + " px"
        title2Caption: "Height"
        title2Text: root.editor.info.frameSize.height + " px"
    }
    MockupInfoRow {
        Layout.fillWidth: true
        titleCaption: "Author"
        titleText: root.editor.info.authorName
        title1Url: root.editor.info.authorUrl
        onLinkActivated: root.editor.info.openAuthorPage()
        title2Caption: "Num Screens"
        title2Text: String(root.editor.info.screenCount)
    }
}
