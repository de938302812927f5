// The info sheet: version and review, support links, and the image cache.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Popup {
    id: root

    required property InfoViewModel info
    readonly property bool compact: Looks.isCompact(Overlay.overlay ? Overlay.overlay.width : 0)

    objectName: "infoSheet"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    x: Math.round((parent.width - width) / 2)
    y: compact ? 24 : Math.round((parent.height - height) / 2)
    width: compact ? parent.width : Math.min(parent.width - 80, 540)
    height: compact ? parent.height - 24 : Math.min(parent.height - 80, 640)
    padding: 0
    onAboutToShow: info.shown()

    background: Rectangle {
        radius: 12
        color: "#f2f2f7"
    }

    component SectionHeader: RowLayout {
        property string text
        property string symbol
        spacing: 6
        Layout.topMargin: 14
        Layout.leftMargin: 16
        Symbol {
            name: parent.symbol
            size: 16
            color: "#6d6d72"
        }
        Label {
            text: parent.text.toUpperCase()
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: "#6d6d72"
        }
    }

    component Row: ItemDelegate {
        id: row
        property string symbol
        Layout.fillWidth: true
        leftPadding: 16
        background: Rectangle {
            color: row.down ? "#e5e5ea" : "white"
        }
        contentItem: RowLayout {
            spacing: 10
            Symbol {
                visible: row.symbol !== ""
                name: row.symbol
                size: 20
                color: Looks.systemBlue
            }
            Label {
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: row.enabled && row.symbol !== "" ? Looks.systemBlue : "black"
                elide: Text.ElideRight
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            ToolButton {
                opacity: 0
                enabled: false
                icon.source: "image://symbol/xmark"
            }
            Label {
                Layout.fillWidth: true
                text: "Info"
                font.pixelSize: 17
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            ToolButton {
                objectName: "infoClose"
                icon.source: "image://symbol/xmark"
                Accessible.name: "Close"
                onClicked: root.close()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 1

                SectionHeader {
                    text: "About"
                    symbol: "info.circle"
                }
                Row {
                    objectName: "versionRow"
                    text: "App version: " + root.info.appVersion
                    enabled: false
                }
                Row {
                    objectName: "reviewButton"
                    visible: root.info.canReview
                    text: "Review App"
                    symbol: "star"
                    onClicked: root.info.reviewApp()
                }

                SectionHeader {
                    text: "Support"
                    symbol: "envelope.arrow.triangle.branch"
                }
                Row {
                    objectName: "mailButton"
                    text: root.info.supportEmail
                    symbol: "envelope"
                    onClicked: root.info.openSupportMail()
                }
                Row {
                    objectName: "socialButton"
                    text: "Follow Corvisto on Twitter"
                    symbol: "twitter"
                    onClicked: root.info.openSocialPage()
                }

                SectionHeader {
                    text: "Cache"
                    symbol: "photo.on.rectangle"
                }
                Row {
                    objectName: "cacheSizeRow"
                    text: "Cache Size: " + root.info.cacheSize
                    enabled: false
                }
                Row {
                    objectName: "clearCacheButton"
                    text: "Clear cache"
                    symbol: "paintbrush"
                    onClicked: root.info.clearCache()
                }
            }
        }
    }
}
