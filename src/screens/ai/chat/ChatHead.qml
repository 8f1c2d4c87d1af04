pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Shell

// The chat's head in each mode: the app bar of "/ai-chat" (back, avatar,
// stop, voice, sessions), the action row of the "/acheng" tab (avatar and
// icon-only chips) or the workbench's embedded bar ("阿澄 · <workspace>").
// Only the mode's own bar is made.
Item {
    id: head

    required property ChatScreenController controller
    required property AIChatScreenState chatState
    // The colours in force: the app's, or the workbench's dark ones.
    property ThemeTokens tokens: Theme
    property bool tabMode: false
    property bool embedded: false
    property string workspaceName
    // Room left on the right for the window buttons (pages outside the shell).
    property real trailingInset: 0

    readonly property bool live: controller.running
    readonly property bool inCall: chatState.voice.state !== "idle"

    height: embedded ? 40 : tabMode ? 48 : 56

    // ---- standalone app bar ------------------------------------------------
    Repeater {
        model: !head.tabMode && !head.embedded ? 1 : 0
        delegate: Item {
            objectName: "appBar"
            anchors.fill: head
            anchors.leftMargin: 8
            anchors.rightMargin: 12 + head.trailingInset

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ChatIconButton {
                    objectName: "backButton"
                    tokens: head.tokens
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "arrow_back"
                    tip: "返回"
                    tint: head.tokens.textPrimary
                    onActivate: AppRouter.popOrGo("/home")
                }
                AchengAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 26
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "阿澄"
                    size: 16
                    font.weight: Font.DemiBold
                    color: head.tokens.textPrimary
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                ChatIconButton {
                    objectName: "stopButton"
                    tokens: head.tokens
                    visible: head.live
                    icon: "stop_circle"
                    tip: "停止处理"
                    onActivate: head.chatState.cancelActiveRun()
                }
                ChatIconButton {
                    objectName: "voiceButton"
                    tokens: head.tokens
                    icon: head.inCall ? "call_end" : "mic"
                    tip: head.inCall ? "挂断语音" : "语音通话"
                    tint: head.inCall ? head.tokens.accentColor : head.tokens.textSecondary
                    onActivate: head.chatState.toggleVoice()
                }
                ChatIconButton {
                    objectName: "sessionsButton"
                    tokens: head.tokens
                    icon: "forum"
                    tip: "对话列表"
                    onActivate: head.controller.openSessionSheet()
                }
            }
        }
    }

    // ---- tab mode: the action row ----------------------------------------------
    Repeater {
        model: head.tabMode && !head.embedded ? 1 : 0
        delegate: Item {
            objectName: "actionRow"
            anchors.fill: head
            anchors.leftMargin: 16
            anchors.rightMargin: 16

            AchengAvatar {
                anchors.verticalCenter: parent.verticalCenter
                size: 26
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                CapsuleChip {
                    objectName: "stopChip"
                    visible: head.live
                    icon: "stop_circle"
                    tooltip: "停止处理"
                    onTap: head.chatState.cancelActiveRun()
                }
                CapsuleChip {
                    objectName: "voiceChip"
                    icon: head.inCall ? "call_end" : "mic"
                    tooltip: head.inCall ? "挂断语音" : "语音通话"
                    onTap: head.chatState.toggleVoice()
                }
                CapsuleChip {
                    objectName: "sessionsChip"
                    icon: "forum"
                    tooltip: "对话列表"
                    onTap: head.controller.openSessionSheet()
                }
            }
        }
    }

    // ---- embedded in the workbench ------------------------------------------
    Repeater {
        model: head.embedded ? 1 : 0
        delegate: Item {
            objectName: "embeddedBar"
            anchors.fill: head
            anchors.leftMargin: 12
            anchors.rightMargin: 8

            Row {
                id: embeddedTitle
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - embeddedButtons.width - 8)
                spacing: 6
                AchengAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 22
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "阿澄"
                    size: 13
                    font.weight: Font.DemiBold
                    color: head.tokens.wText
                }
                DsText {
                    objectName: "workspaceLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: head.workspaceName !== ""
                    width: Math.min(implicitWidth, 240)
                    text: "· " + head.workspaceName
                    size: 11
                    color: head.tokens.wTextTertiary
                    elide: Text.ElideRight
                }
            }
            Row {
                id: embeddedButtons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                ChatIconButton {
                    tokens: head.tokens
                    visible: head.live
                    box: 30
                    iconSize: 17
                    icon: "stop_circle"
                    tip: "停止处理"
                    onActivate: head.chatState.cancelActiveRun()
                }
                ChatIconButton {
                    tokens: head.tokens
                    box: 30
                    iconSize: 17
                    icon: head.inCall ? "call_end" : "mic"
                    tip: head.inCall ? "挂断语音" : "语音通话"
                    tint: head.inCall ? head.tokens.accentColor : head.tokens.textSecondary
                    onActivate: head.chatState.toggleVoice()
                }
                ChatIconButton {
                    tokens: head.tokens
                    box: 30
                    iconSize: 17
                    icon: "forum"
                    tip: "对话列表"
                    onActivate: head.controller.openSessionSheet()
                }
                ChatIconButton {
                    objectName: "saveCodeButton"
                    tokens: head.tokens
                    box: 30
                    iconSize: 17
                    icon: "move_to_inbox"
                    tip: "把回复里的代码存到本机工作区"
                    onActivate: head.chatState.extractCodeToLocal()
                }
                ChatIconButton {
                    objectName: "applyCodeButton"
                    tokens: head.tokens
                    visible: head.chatState.canApplyCode
                    box: 30
                    iconSize: 17
                    icon: "sim_card_download"
                    tip: "预览差异并应用到当前文件"
                    onActivate: head.chatState.applyLatestCode()
                }
            }
        }
    }
}
