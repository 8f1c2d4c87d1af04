import QtQuick
import QtQuick.Controls.Basic
import Brenmoor

// The assistant chat: "/ai-chat" as a page of its own, the "/acheng" tab,
// or the workbench's centre column (`embedded`). Every rule lives in
// AIChatScreenState (sessions, sending, runs, the stream) and
// ChatScreenController (what shows, the composer, uploads, the sheet).
Item {
    id: screen

    // From the route or the host.
    property var text
    property var sessionId
    property bool tabMode: false
    property bool embedded: false
    property int selectLatestToken: 0
    property string prefillText
    property int prefillRevision: 0
    property string workspaceName

    readonly property bool standalone: !tabMode && !embedded
    readonly property AIChatScreenState chatState: chat
    readonly property ChatScreenController controller: ctl

    AIChatScreenState {
        id: chat
        embedded: screen.embedded
        tabMode: screen.tabMode
        routeSessionId: screen.sessionId === undefined ? null : screen.sessionId
        presetText: typeof screen.text === "string" ? screen.text : ""
        selectLatestToken: screen.selectLatestToken
        prefillText: screen.prefillText
        prefillRevision: screen.prefillRevision
        onScrollToBottomRequested: scrollDelay.restart()
    }
    ChatScreenController {
        id: ctl
        chat: chat
    }
    Component.onCompleted: chat.start()
    Component.onDestruction: chat.dispose()

    HaloBackground {
        anchors.fill: parent
        visible: screen.standalone
        variant: 2
    }

    ChatHead {
        id: head
        objectName: "chatHead"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: screen.standalone ? 4 : 0
        controller: ctl
        chatState: chat
        tabMode: screen.tabMode
        embedded: screen.embedded
        workspaceName: screen.workspaceName
        trailingInset: screen.standalone ? 144 : 0
    }

    VoiceCallBanner {
        id: banner
        anchors.top: head.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 760)
        client: chat.voice
        onHangUpClicked: chat.toggleVoice()
    }

    // ---- the message area ------------------------------------------------
    Item {
        id: area
        anchors.top: banner.bottom
        anchors.topMargin: banner.visible ? 6 : 0
        anchors.bottom: bottomStack.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 760)

        DsSpinner {
            anchors.centerIn: parent
            visible: chat.loading
            color: Theme.accentColor
        }

        ListView {
            id: list
            objectName: "messageList"
            anchors.fill: parent
            visible: ctl.showList
            clip: true
            leftMargin: 20
            rightMargin: 20
            topMargin: 12
            bottomMargin: 18
            spacing: 0
            model: ctl.messages
            boundsBehavior: Flickable.DragAndOvershootBounds
            section.property: "isUser"
            section.criteria: ViewSection.FullString
            cacheBuffer: 1200

            delegate: ChatMessageRow {
                width: list.width - list.leftMargin - list.rightMargin
                showAvatar: ListView.section !== ListView.previousSection || index === 0
                controller: ctl
                chatState: chat
                embedded: screen.embedded
            }

            footer: Column {
                width: list.width - list.leftMargin - list.rightMargin
                spacing: 0

                // The typing indicator.
                Item {
                    objectName: "typingIndicator"
                    visible: ctl.typingDue
                    width: parent.width
                    height: visible ? 46 : 0
                    AchengAvatar {
                        visible: ctl.typingAvatar
                        size: 30
                    }
                    ChatTypingDots {
                        x: 38 + 15
                        y: 8
                    }
                }
                // The run's status card.
                Item {
                    visible: ctl.runCardDue
                    width: parent.width
                    height: visible ? runCard.implicitHeight + 8 : 0
                    RunStatusCard {
                        id: runCard
                        objectName: "runStatusCard"
                        x: 38
                        width: Math.min(parent.width - 38, 420)
                        runState: ctl.runState
                        retryable: chat.hasFailedRun
                        onRetry: chat.retryFailedRun()
                    }
                }
            }

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: 250
                easing: Motion.pageEnter
            }
            // Waits 100 ms, then glides to the end.
            PauseAnimation {
                id: scrollDelay
                duration: 100
                onFinished: {
                    scrollAnimation.to = Math.max(list.originY - list.topMargin,
                                                  list.originY + list.contentHeight + list.bottomMargin - list.height)
                    scrollAnimation.restart()
                }
            }
            onCountChanged: scrollDelay.restart()
        }

        // The welcome view.
        Column {
            objectName: "welcome"
            anchors.centerIn: parent
            width: parent.width - 64
            visible: !chat.loading && !ctl.showList
            spacing: 0

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 112
                height: 112

                WbBreathing {
                    anchors.centerIn: parent
                    width: 104
                    height: 104
                    RadialBlob {
                        width: 104
                        height: 104
                        color: Theme.accentColor
                        opacity: Theme.isDark ? 0.22 : 0.16
                    }
                }
                AchengAvatar {
                    anchors.centerIn: parent
                    size: 80
                }
            }
            Item {
                width: 1
                height: 20
            }
            DsText {
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: ctl.welcomeTitle
                size: 18
                font.weight: Font.DemiBold
            }
            Item {
                width: 1
                height: 8
            }
            DsText {
                objectName: "welcomeSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.5
                text: ctl.welcomeSubtitle
                size: 13
                color: Theme.textSecondary
            }
        }
    }

    // ---- attachment strip, input bar and attach panel ----------------------------
    Column {
        id: bottomStack
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Item {
            width: parent.width
            height: chat.hasAttachment ? strip.height + 8 : 0
            visible: chat.hasAttachment

            Rectangle {
                id: strip
                objectName: "attachmentStrip"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: Math.min(parent.width, 760) - 20
                height: 60
                radius: 12
                color: Theme.isDark ? Theme.inputBg : Qt.rgba(1, 1, 1, 0.75)
                border.width: 0.8
                border.color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.5)

                Item {
                    id: thumb
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    readonly property bool photo: chat.attachment.photo && chat.attachmentPath !== ""

                    Image {
                        anchors.fill: parent
                        visible: thumb.photo
                        source: thumb.photo ? ImageCache.localFile(chat.attachmentPath) : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !thumb.photo
                        name: "description"
                        iconSet: "material"
                        size: 24
                        color: Theme.accentColor
                    }
                }
                DsText {
                    objectName: "attachmentLine"
                    x: thumb.x + thumb.width + 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - 44
                    text: ctl.attachmentLine
                    size: 12
                    elide: Text.ElideRight
                }
                ChatIconButton {
                    objectName: "removeAttachment"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"
                    tip: "移除附件"
                    iconSize: 18
                    onActivate: chat.clearAttachment()
                }
            }
        }

        Item {
            width: parent.width
            height: input.height + 8 + (ctl.panelOpen ? 8 : 8)

            ChatInputBar {
                id: input
                objectName: "inputBar"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: Math.min(parent.width, 760) - 20
                height: implicitHeight
                controller: ctl
                chatState: chat
                embedded: screen.embedded
            }
        }

        ChatAttachPanel {
            id: panel
            objectName: "attachPanel"
            width: parent.width
            controller: ctl
        }
    }
}
