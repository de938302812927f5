// The catalogue browser: categories, chips, search, and the mockups as a grid or a list.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvisto

Page {
    id: root

    required property MockupsViewModel browser
    required property InfoViewModel info
    required property IntroViewModel intro
    readonly property MockupViewConfig config: browser.config
    readonly property bool compact: Looks.isCompact(width)
    readonly property bool showsList: browser.useList && browser.isPhone
    /// A catalogue is loaded but the category, chip or search leaves nothing to show.
    readonly property bool nothingMatches: !config.isLoading && config.mockupCount > 0
                                           && browser.filteredMockups.count === 0

    signal mockupOpened(string mockupId, string title)
    signal importFrameRequested

    function focusSearch() {
        if (compact)
            compactSearch.forceActiveFocus()
        else
            toolbarSearch.forceActiveFocus()
    }

    objectName: "mockupsView"
    title: "Mockups"
    background: Rectangle {
        color: Looks.pageColor
    }
    StackView.onActivated: browser.appear()

    Binding {
        target: root.browser
        property: "isPhone"
        value: root.compact
    }

    component SearchField: TextField {
        id: field
        required property MockupViewConfig config
        placeholderText: "Search"
        inputMethodHints: Qt.ImhNoPredictiveText
        text: config.searchText
        onTextEdited: config.searchText = text
        Keys.onEscapePressed: {
            text = ""
            field.config.searchText = ""
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            ToolButton {
                objectName: "layoutButton"
                visible: root.browser.isPhone
                icon.source: "image://symbol/" + (root.browser.useList ? "rectangle.grid.2x2" : "list.star")
                Accessible.name: root.browser.useList ? "Show as grid" : "Show as list"
                onClicked: root.browser.toggleLayout()
            }
            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                horizontalAlignment: root.compact ? Text.AlignHCenter : Text.AlignLeft
                leftPadding: root.compact ? 0 : 12
            }
            SearchField {
                id: toolbarSearch
                objectName: "toolbarSearch"
                config: root.config
                visible: !root.compact
                Layout.preferredWidth: 280
            }
            ToolButton {
                objectName: "importFrameButton"
                icon.source: "image://symbol/plus.app"
                Accessible.name: "Import Frame…"
                ToolTip.text: "Import Frame…"
                ToolTip.visible: hovered
                onClicked: root.importFrameRequested()
            }
            ToolButton {
                objectName: "infoButton"
                icon.source: "image://symbol/info.circle"
                Accessible.name: "Info"
                onClicked: root.browser.showInfoView = true
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.topMargin: 5
        spacing: 6

        SearchField {
            id: compactSearch
            objectName: "compactSearch"
            config: root.config
            visible: root.compact
            Layout.fillWidth: true
        }

        CategoryControl {
            objectName: "categoryControl"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 350
            Layout.preferredHeight: 44
            symbols: root.browser.categorySymbols
            selection: root.config.selection
            onTapped: value => root.browser.selectCategory(value)
        }

        TagsBar {
            objectName: "tagsBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            visible: root.browser.subCategories.count > 0
            model: root.browser.subCategories
            selectedId: root.config.selectedSubCategoryId
            onTapped: tagId => root.browser.tapSubCategory(tagId)
        }

        GridView {
            id: grid
            objectName: "mockupGrid"
            readonly property int columns: root.compact ? 1 : 3
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.showsList
            clip: true
            leftMargin: 5
            rightMargin: 5
            topMargin: 5
            bottomMargin: 5
            cellWidth: Math.floor((width - leftMargin - rightMargin) / columns)
            cellHeight: Math.round(cellWidth * 0.75) + 50
            model: root.showsList ? null : root.browser.filteredMockups
            ScrollBar.vertical: ScrollBar {}
            EmptyNotice {
                visible: root.nothingMatches
            }
            // Delegates reach the screen by id; Qt 6.4's qmllint cannot tell that they may.
            // qmllint disable unqualified
            delegate: Item {
                id: cell
                required property string mockupId
                required property string title
                required property string thumbnailSource
                required property var gridSwatches
                required property bool isFavorite
                width: grid.cellWidth
                height: grid.cellHeight
                MockupCard {
                    anchors.fill: parent
                    anchors.margins: 5
                    mockupId: cell.mockupId
                    title: cell.title
                    thumbnailSource: cell.thumbnailSource
                    gridSwatches: cell.gridSwatches
                    isFavorite: cell.isFavorite
                    onOpened: root.mockupOpened(mockupId, title)
                    onFavoriteToggled: root.browser.toggleFavorite(mockupId)
                }
            }
            // qmllint enable unqualified
        }

        ListView {
            id: list
            objectName: "mockupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.showsList
            clip: true
            model: root.showsList ? root.browser.filteredMockups : null
            ScrollBar.vertical: ScrollBar {}
            EmptyNotice {
                visible: root.nothingMatches
            }
            // qmllint disable unqualified
            delegate: MockupRow {
                width: ListView.view.width
                onOpened: root.mockupOpened(mockupId, title)
                onFavoriteToggled: root.browser.toggleFavorite(mockupId)
            }
            // qmllint enable unqualified
        }
    }

    Connections {
        target: root.browser
        function onScrollToTopRequested() {
            grid.positionViewAtBeginning()
            list.positionViewAtBeginning()
        }
        function onShowErrorAlertChanged() {
            if (root.browser.showErrorAlert)
                errorAlert.open()
        }
        function onShowInfoViewChanged() {
            if (root.browser.showInfoView)
                infoSheet.open()
        }
        function onShowIntroChanged() {
            if (root.browser.showIntro)
                introSheet.open()
            else
                introSheet.close()
        }
    }

    Dialog {
        id: errorAlert
        objectName: "errorAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 320)
        modal: true
        title: "Error"
        closePolicy: Popup.CloseOnEscape
        // Drawn plainly: the style's raised background needs shader effects, which the
        // software renderer (offscreen, some virtual displays) does not draw.
        background: Rectangle {
            radius: 12
            color: "white"
        }
        contentItem: Label {
            wrapMode: Text.Wrap
            text: "Failed to load mockups. Please make sure you have an active internet connection."
        }
        footer: DialogButtonBox {
            Button {
                objectName: "errorCancel"
                text: "Cancel"
                flat: true
                onClicked: errorAlert.reject()
            }
            Button {
                objectName: "errorRetry"
                text: "Retry"
                flat: true
                onClicked: errorAlert.accept()
            }
        }
        onClosed: root.browser.showErrorAlert = false
        onAccepted: root.browser.loadCatalogue()
    }

    InfoView {
        id: infoSheet
        info: root.info
        onClosed: root.browser.showInfoView = false
    }

    IntroView {
        id: introSheet
        intro: root.intro
        onDismissRequested: root.browser.dismissIntro()
    }

    component EmptyNotice: Label {
        objectName: "noMatches"
        anchors.centerIn: parent
        text: "No mockups match"
        font.pixelSize: 17
        color: Looks.systemGray
    }
}
