import QtQuick
import Brenmoor

// The chat's head in each mode: the app bar of "/ai-chat" (back, avatar,
// stop, voice, sessions), the action row of the "/acheng" tab (avatar and
// icon-only chips) or the workbench's embedded bar ("阿澄 · <workspace>").
Item {
    id: head

    required property ChatScreenController controller
    required property AIChatScreenState chatState
    property bool tabMode: false
    property bool embedded: false
    property string workspaceName
    // Room left on the right for the window buttons (pages outside the shell).
    property real trailingInset: 0

    readonly property bool live: controller.running
    readonly property bool inCall: chatState.voice.state !== "idle"

    height: embedded ? 40 : tabMode ? 48 : 56

    // ---- standalone app bar ------------------------------------------------
    Item {
        objectName: "appBar"
        visible: !head.tabMode && !head.embedded
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 12 + head.trailingInset

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ChatIconButton {
                objectName: "backButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: "arrow_back"
                tip: "返回"
                tint: Theme.textPrimary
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
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            ChatIconButton {
                objectName: "stopButton"
                visible: head.live
                icon: "stop_circle"
                tip: "停止处理"
                onActivate: head.chatState.cancelActiveRun()
            }
            ChatIconButton {
                objectName: "voiceButton"
                icon: head.inCall ? "call_end" : "mic"
                tip: head.inCall ? "挂断语音" : "语音通话"
                tint: head.inCall ? Theme.accentColor : Theme.textSecondary
                onActivate: head.chatState.toggleVoice()
            }
            ChatIconButton {
                objectName: "sessionsButton"
                icon: "forum"
                tip: "对话列表"
                onActivate: head.controller.openSessionSheet()
            }
        }
    }

    // ---- tab mode: the action row ----------------------------------------------
    Item {
        objectName: "actionRow"
        visible: head.tabMode && !head.embedded
        anchors.fill: parent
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

    // ---- embedded in the workbench ------------------------------------------
    Item {
        objectName: "embeddedBar"
        visible: head.embedded
        anchors.fill: parent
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
                color: Theme.wText
            }
            DsText {
                objectName: "workspaceLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: head.workspaceName !== ""
                width: Math.min(implicitWidth, 240)
                text: "· " + head.workspaceName
                size: 11
                color: Theme.wTextTertiary
                elide: Text.ElideRight
            }
        }
        Row {
            id: embeddedButtons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            ChatIconButton {
                visible: head.live
                box: 30
                iconSize: 17
                icon: "stop_circle"
                tip: "停止处理"
                onActivate: head.chatState.cancelActiveRun()
            }
            ChatIconButton {
                box: 30
                iconSize: 17
                icon: head.inCall ? "call_end" : "mic"
                tip: head.inCall ? "挂断语音" : "语音通话"
                tint: head.inCall ? Theme.accentColor : Theme.textSecondary
                onActivate: head.chatState.toggleVoice()
            }
            ChatIconButton {
                box: 30
                iconSize: 17
                icon: "forum"
                tip: "对话列表"
                onActivate: head.controller.openSessionSheet()
            }
        }
    }
}
