import QtQuick
import Brenmoor.Ai
import Brenmoor.Core

// The workbench's centre column: the assistant chat, embedded, with the
// workspace folder and the open file's context the workbench hands it. In
// the overlay mode the narrow top bar stands above it.
Rectangle {
    id: column

    required property ThemeTokens tokens
    required property AchengWorkbenchState state
    property bool narrowTopBar: false
    readonly property AIChatScreen chat: chatScreen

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

    AIChatScreen {
        id: chatScreen
        objectName: "embeddedChat"
        anchors.top: narrowBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        tokens: column.tokens
        embedded: true
        tabMode: false
        selectLatestToken: column.state.reentryCounter
        workspaceRoot: column.state.workspacePath
        workspaceFolders: column.state.workspaceFolders
        workspaceName: column.state.workspaceName
        hasWorkspaceContext: column.state.hasWorkspaceContext
        workspaceContext: column.state.workspaceContext
        prefillText: column.state.prefillText
        prefillRevision: column.state.prefillRevision
        onOpenRun: column.state.revealRightPane(true)
        onClearWorkspaceContext: column.state.setAttachContext(false)
        Component.onCompleted: column.state.hostChat(chatScreen.chatState)
    }
}
