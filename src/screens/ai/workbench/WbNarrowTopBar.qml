import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The overlay mode's 36-px bar above the chat: the assistant's name, and a
// way to the right pane (the open tab's chip, or the editor button).
Rectangle {
    id: topBar

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    height: 36
    color: tokens.wPanel

    DsText {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "阿澄"
        size: 12.5
        font.weight: Font.DemiBold
        color: topBar.tokens.wText
    }

    WbQuietIcon {
        visible: !topBar.state.hasActiveTab
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        tokens: topBar.tokens
        icon: "code"
        label: "打开编辑器"
        onTapped: topBar.state.openRightOverlay(false)
    }

    Rectangle {
        visible: topBar.state.hasActiveTab
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: 24
        radius: 6
        width: Math.min(180, chipRow.implicitWidth + 16)
        color: topBar.tokens.wInset
        Accessible.role: Accessible.Button
        Accessible.name: topBar.state.activeTabTitle
        Row {
            id: chipRow
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "code"
                iconSet: "material"
                size: 12
                color: topBar.tokens.wTextSecondary
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 180 - 16 - 17)
                text: topBar.state.activeTabTitle
                size: 11
                color: topBar.tokens.wTextSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        TapHandler {
            onTapped: topBar.state.openRightOverlay(true)
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.8
        color: topBar.tokens.wBorder
    }
}
