pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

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
    // The workbench's workspace: its folder, its name and the file context
    // that goes with generation requests (none without `hasWorkspaceContext`).
    property var workspaceRoot
    property var workspaceName
    // The paths of the user's workspace folders: a root recovered from the
    // history counts only inside one of them (or the default workspace).
    property var workspaceFolders: []
    property bool hasWorkspaceContext: false
    property workspaceFileContext workspaceContext
    // The colours in force: the app's, or the workbench's dark ones.
    property ThemeTokens tokens: Theme

    // The host's callbacks: the run card was tapped; the context chip was
    // closed (the host stops handing the file context over).
    signal openRun()
    signal clearWorkspaceContext()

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
        workspaceRoot: screen.workspaceRoot
        workspaceName: screen.workspaceName
        workspaceFolders: screen.workspaceFolders
        onScrollToBottomRequested: scrollDelay.restart()
        onReleaseComposerFocus: screen.releaseComposerFocus()
    }
    ChatScreenController {
        id: ctl
        chat: chat
    }
    Component.onCompleted: {
        screen.syncWorkspaceContext()
        chat.prefillText = screen.prefillText
        chat.prefillRevision = screen.prefillRevision
        chat.start()
    }
    Component.onDestruction: chat.dispose()
    onHasWorkspaceContextChanged: syncWorkspaceContext()
    onWorkspaceContextChanged: syncWorkspaceContext()
    // The text first, then the revision that makes the chat take it; the
    // caret goes after the text it brought.
    onPrefillRevisionChanged: {
        chat.prefillText = screen.prefillText
        chat.prefillRevision = screen.prefillRevision
        Qt.callLater(screen.caretToEnd)
    }

    function syncWorkspaceContext(): void {
        if (screen.hasWorkspaceContext)
            chat.workspaceContext = screen.workspaceContext
        else
            chat.clearWorkspaceContext()
    }
    function caretToEnd(): void {
        if (screen.embedded && screen.prefillText.trim() !== "")
            input.field.cursorPosition = input.field.length
    }
    // Gives the composer the keyboard focus (the host's focus requests).
    function focusComposer(): void {
        input.field.forceActiveFocus()
    }
    // Takes the keyboard focus away from the composer, to the screen itself,
    // so the host's key bindings still act.
    function releaseComposerFocus(): void {
        if (input.field.activeFocus)
            screen.forceActiveFocus()
    }

    // The page's own background; a host paints its own behind the chat.
    Repeater {
        model: screen.standalone ? 1 : 0
        delegate: HaloBackground {
            width: screen.width
            height: screen.height
            variant: 2
        }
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
        workspaceName: typeof screen.workspaceName === "string" ? screen.workspaceName : ""
        tokens: screen.tokens
        trailingInset: screen.standalone ? 144 : 0
    }

    // The voice call's banner, made with the first call and then kept
    // (hidden again while no call is on).
    Item {
        id: banner
        readonly property bool inCall: chat.voice.state !== "idle"
        property bool made: false
        onInCallChanged: {
            if (banner.inCall)
                banner.made = true
        }
        anchors.top: head.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 760)
        height: bannerRepeater.count > 0 ? (bannerRepeater.itemAt(0) as VoiceCallBanner).implicitHeight : 0
        visible: height > 0

        Repeater {
            id: bannerRepeater
            model: banner.made || banner.inCall ? 1 : 0
            delegate: VoiceCallBanner {
                width: banner.width
                height: implicitHeight
                client: chat.voice
                tokens: screen.tokens
                onHangUpClicked: chat.toggleVoice()
            }
        }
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
            color: screen.tokens.accentColor
        }

        BoundListView {
            id: list
            objectName: "messageList"
            anchors.fill: parent
            visible: ctl.showList
            clip: true
            leftMargin: 20
            rightMargin: 20
            // A short conversation sits at the foot of the area, by the
            // composer: its newest rows stay in view below a dialog that
            // opens over the middle of the window (a read approval asked
            // for right after the request). Set, not bound: the list's
            // content height follows the rows it has made for its margins.
            topMargin: 12
            bottomMargin: 18
            function settleTop() {
                list.topMargin = Math.max(12, list.height - list.contentHeight - list.bottomMargin)
            }
            onContentHeightChanged: settleTop()
            onHeightChanged: settleTop()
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
                tokens: screen.tokens
            }

            footerContent: Column {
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
                        tokens: screen.tokens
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
                        tokens: screen.tokens
                        // Only a host reveals the run (the workbench's session pane).
                        tappable: screen.embedded
                        retryable: chat.hasFailedRun
                        onTapped: screen.openRun()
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
                        color: screen.tokens.accentColor
                        opacity: screen.tokens.isDark ? 0.22 : 0.16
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
                color: screen.tokens.textPrimary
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
                color: screen.tokens.textSecondary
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

        // The attachment strip, made with the first attachment and then
        // kept.
        Item {
            id: stripSlot
            property bool made: false
            readonly property bool wanted: chat.hasAttachment
            onWantedChanged: {
                if (stripSlot.wanted)
                    stripSlot.made = true
            }
            width: parent.width
            height: chat.hasAttachment ? 60 + 8 : 0
            visible: chat.hasAttachment

            Repeater {
                model: stripSlot.made || stripSlot.wanted ? 1 : 0
                delegate: Rectangle {
                    id: strip
                    objectName: "attachmentStrip"
                    x: (stripSlot.width - width) / 2
                    y: 8
                    width: Math.min(stripSlot.width, 760) - 20
                    height: 60
                    radius: 12
                    color: screen.tokens.isDark ? screen.tokens.inputBg : Qt.rgba(1, 1, 1, 0.75)
                    border.width: 0.8
                    border.color: Qt.rgba(screen.tokens.accentColor.r, screen.tokens.accentColor.g, screen.tokens.accentColor.b, 0.5)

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
                            color: screen.tokens.accentColor
                        }
                    }
                    DsText {
                        objectName: "attachmentLine"
                        x: thumb.x + thumb.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - 44
                        text: ctl.attachmentLine
                        size: 12
                        color: screen.tokens.textPrimary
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
                        tokens: screen.tokens
                        onActivate: chat.clearAttachment()
                    }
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
                tokens: screen.tokens
                onClearContext: screen.clearWorkspaceContext()
            }
        }

        ChatAttachPanel {
            id: panel
            objectName: "attachPanel"
            width: parent.width
            controller: ctl
            tokens: screen.tokens
        }
    }

    // ---- the snack bar: the code hand-over's messages, for 4 s; made with
    // the first message and then kept ----------------------------------------
    Repeater {
        id: snackBars
        property bool made: false
        readonly property bool wanted: chat.snackText !== ""
        onWantedChanged: {
            if (snackBars.wanted)
                snackBars.made = true
        }
        model: snackBars.made || snackBars.wanted ? 1 : 0
        delegate: Rectangle {
            objectName: "snackBar"
            visible: chat.snackText !== ""
            anchors.bottom: bottomStack.top
            anchors.bottomMargin: 8
            anchors.horizontalCenter: screen.horizontalCenter
            width: Math.min(screen.width, 760) - 20
            height: snackLabel.implicitHeight + 24
            radius: 10
            color: screen.tokens.isDark ? screen.tokens.wRaised : "#323236"
            border.width: screen.tokens.isDark ? 0.8 : 0
            border.color: screen.tokens.wBorder
            z: 5

            DsText {
                id: snackLabel
                objectName: "snackText"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                text: chat.snackText
                size: 13
                color: screen.tokens.isDark ? screen.tokens.wText : "white"
                wrapMode: Text.Wrap
            }
        }
    }
}
