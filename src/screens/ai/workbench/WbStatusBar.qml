import QtQuick
import Brenmoor

// The status bar along the workbench's bottom. Its items (workspace, run
// state, consent) come with the status bar's own part; it shows the
// workspace's name meanwhile.
Rectangle {
    id: bar

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    height: 24
    color: tokens.wPanel

    Rectangle {
        width: parent.width
        height: 0.8
        color: bar.tokens.wBorder
    }
    DsText {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: bar.state.workspaceName
        size: 11
        color: bar.tokens.wTextTertiary
    }
}
