import QtQuick
import Brenmoor

// The workbench's centre column: the assistant chat, embedded, with the
// workspace context the workbench hands it. The embedded chat screen
// comes with the chat's own screen; until then this column shows what the
// chat will be given.
Rectangle {
    id: column

    required property ThemeTokens tokens
    required property AchengWorkbenchState state
    property bool narrowTopBar: false

    color: tokens.wPaper
    clip: true

    WbNarrowTopBar {
        id: narrowBar
        visible: column.narrowTopBar
        width: parent.width
        height: visible ? 36 : 0
        tokens: column.tokens
        state: column.state
    }

    Item {
        objectName: "chatColumn"
        anchors.top: narrowBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12

            AchengAvatar {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 56
            }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "阿澄"
                size: 16
                font.weight: Font.DemiBold
                color: column.tokens.wText
            }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "对话区将在这里接入。"
                size: 12.5
                color: column.tokens.wTextSecondary
            }
            DsText {
                objectName: "chatContextLine"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: column.state.hasWorkspaceContext
                text: "工作区：" + column.state.workspaceContext.workspaceName
                size: 11
                color: column.tokens.wTextTertiary
            }
        }
    }
}
