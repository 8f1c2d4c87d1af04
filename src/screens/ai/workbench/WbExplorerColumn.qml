pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The explorer column: a header with the workspace chip (or "搜索") and
// the new-file and new-folder buttons, then the workspace's tree with the
// server sections, or the search box and its results (by the activity).
Rectangle {
    id: explorer

    required property ThemeTokens tokens
    required property AchengWorkbenchState state
    // In a slide-over the column carries a close button.
    property bool closable: false
    readonly property bool searchMode: explorer.state.activity === 1

    color: tokens.wPanel
    clip: true

    Rectangle {
        anchors.right: parent.right
        width: 0.8
        height: parent.height
        color: explorer.tokens.wBorder
    }

    Item {
        id: header
        width: parent.width
        height: 46

        DsText {
            visible: explorer.searchMode
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "搜索"
            size: 11
            font.weight: Font.DemiBold
            color: explorer.tokens.wTextSecondary
        }
        WbWorkspaceChip {
            visible: !explorer.searchMode
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: buttons.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            tokens: explorer.tokens
            name: explorer.state.workspaceName
            path: explorer.state.workspacePath
            onTapped: explorer.state.showWorkspacePicker()
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            WbQuietIcon {
                tokens: explorer.tokens
                icon: "note_add"
                label: "新建代码文件"
                onTapped: explorer.state.createFile()
            }
            WbQuietIcon {
                tokens: explorer.tokens
                icon: "create_new_folder"
                label: "新建文件夹"
                onTapped: explorer.state.createFolder()
            }
            WbQuietIcon {
                visible: explorer.closable
                tokens: explorer.tokens
                icon: "close"
                label: "收起侧栏"
                onTapped: explorer.state.closeFilesOverlay()
            }
        }
    }

    // The search box (search mode only).
    Rectangle {
        id: searchBox
        visible: explorer.searchMode
        anchors.top: header.bottom
        x: 10
        width: parent.width - 20
        height: visible ? 30 : 0
        radius: 6
        color: explorer.tokens.wInset
        border.width: 0.8
        border.color: searchField.activeFocus ? explorer.tokens.wAccentText : explorer.tokens.wBorder
        DsIcon {
            id: searchIcon
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            iconSet: "material"
            size: 14
            color: explorer.tokens.wTextTertiary
        }
        TextField {
            id: searchField
            objectName: "explorerSearchField"
            anchors.left: searchIcon.right
            anchors.leftMargin: 4
            anchors.right: clearButton.left
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            background: null
            leftPadding: 2
            rightPadding: 2
            font.pixelSize: 13
            color: explorer.tokens.wText
            placeholderText: "文件名或正文"
            placeholderTextColor: explorer.tokens.wTextTertiary
            text: explorer.state.searchText
            onTextEdited: explorer.state.searchText = text
        }
        Item {
            id: clearButton
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: searchField.text.length > 0 ? 20 : 0
            height: 20
            visible: width > 0
            DsIcon {
                anchors.centerIn: parent
                name: "close"
                iconSet: "material"
                size: 13
                color: explorer.tokens.wTextTertiary
            }
            TapHandler {
                onTapped: explorer.state.clearSearch()
            }
        }
    }

    Item {
        id: body
        objectName: "explorerColumn"
        anchors.top: searchBox.bottom
        anchors.topMargin: explorer.searchMode ? 6 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // The tree.
        Repeater {
            model: !explorer.searchMode && explorer.state.treeSkeleton ? 1 : 0
            delegate: WbTreeSkeleton {
                anchors.fill: body
            }
        }
        DsInlineBanner {
            id: banner
            visible: !explorer.searchMode && explorer.state.loadFailed
            width: parent.width - 1
            height: visible ? implicitHeight : 0
            tone: "danger"
            title: "工作区加载失败"
            message: "工作区加载失败，请检查网络后重试"
            actionLabel: "重试"
            onAction: explorer.state.retryLoad()
        }
        ListView {
            id: treeList
            objectName: "explorerTree"
            visible: !explorer.searchMode && !explorer.state.treeSkeleton
            anchors.top: banner.bottom
            anchors.topMargin: 4
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            model: explorer.state.treeModel
            delegate: WbTreeRowView {
                tokens: explorer.tokens
                onActivated: (index) => explorer.state.activateTreeRow(index)
                onSwitchWorkspace: explorer.state.showWorkspacePicker()
                onSecondaryClicked: (x, y) => explorer.state.rootSecondaryClick(x, y)
            }
        }

        // The search results.
        ListView {
            objectName: "explorerResults"
            visible: explorer.searchMode
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: explorer.state.searchModel
            delegate: WbTreeRowView {
                tokens: explorer.tokens
                searchRow: true
                onActivated: (index) => explorer.state.activateSearchRow(index)
            }
        }
        Column {
            visible: explorer.searchMode && explorer.state.searchEmptyText.length > 0
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 8
            DsText {
                objectName: "searchEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: explorer.state.searchEmptyText
                textFormat: Text.PlainText
                size: 12
                color: explorer.tokens.wTextTertiary
            }
            Item {
                visible: explorer.state.searchNoMatch
                anchors.horizontalCenter: parent.horizontalCenter
                width: clearLabel.implicitWidth + 16
                height: 26
                DsText {
                    id: clearLabel
                    anchors.centerIn: parent
                    text: "清除搜索"
                    size: 12
                    color: explorer.tokens.wAccentText
                }
                TapHandler {
                    onTapped: explorer.state.clearSearch()
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
