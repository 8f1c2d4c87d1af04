import QtQuick
import Brenmoor

// The explorer column: the workspace's file tree or its search (by the
// activity). The tree and the search come with the explorer's own part;
// this column holds their place with the workspace's name.
Rectangle {
    id: explorer

    required property ThemeTokens tokens
    required property AchengWorkbenchState state
    // In a slide-over the column carries a close button.
    property bool closable: false

    color: tokens.wPanel
    clip: true

    Item {
        id: header
        width: parent.width
        height: 34
        DsText {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: explorer.state.activity === 1 ? "搜索" : "资源管理器"
            size: 11
            font.weight: Font.DemiBold
            color: explorer.tokens.wTextSecondary
        }
        WbQuietIcon {
            visible: explorer.closable
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            tokens: explorer.tokens
            icon: "close"
            label: "关闭"
            onTapped: explorer.state.closeFilesOverlay()
        }
    }

    Column {
        objectName: "explorerColumn"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        spacing: 6
        DsText {
            width: parent.width
            text: explorer.state.workspaceName.length > 0 ? explorer.state.workspaceName : "工作区"
            size: 12.5
            color: explorer.tokens.wText
            elide: Text.ElideRight
        }
        DsText {
            width: parent.width
            wrapMode: Text.Wrap
            text: explorer.state.activity === 1 ? "文件搜索将在这里接入。" : "文件树将在这里接入。"
            size: 11
            color: explorer.tokens.wTextTertiary
        }
    }
}
