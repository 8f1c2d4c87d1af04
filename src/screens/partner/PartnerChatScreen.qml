pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// The chat with one study buddy: title bar with the live dot, the study
// status card, the message list (or the empty state) over the optional
// chat background, and under it the reply bar, the emoji panel, the
// sending line and the input bar. The picture preview lies over it all.
Item {
    id: page

    property double partnerId
    property var nickname: null
    property var avatarUrl: null
    property var uid: null

    readonly property color accent: "#FF6B7FD7"

    objectName: "partnerChatScreen"

    PartnerChatState {
        id: chatState
        partnerId: page.partnerId
        nickname: page.nickname
        avatarUrl: page.avatarUrl
        uid: page.uid
    }

    function replaceInput(text: string) {
        field.text = text
        field.cursorPosition = text.length
    }
    Component.onCompleted: {
        chatState.scrollToEnd.connect(animated => Qt.callLater(page.scrollListToEnd, animated))
        chatState.inputReplaced.connect(page.replaceInput)
    }

    function listEnd(): real {
        return Math.max(list.originY - list.topMargin,
                        list.originY + list.contentHeight + list.bottomMargin - list.height)
    }
    function scrollListToEnd(animated: bool) {
        if (!list.visible || list.count === 0)
            return
        list.forceLayout()
        scrollAnimation.stop()
        if (!animated) {
            list.positionViewAtEnd()
            return
        }
        scrollAnimation.duration = 200
        scrollAnimation.easing.type = Easing.OutQuad
        scrollAnimation.to = page.listEnd()
        scrollAnimation.start()
    }
    function reportScroll() {
        chatState.updateScroll(page.listEnd() - list.contentY)
    }

    HaloBackground {
        anchors.fill: parent
        variant: 2
    }

    // The title bar.
    Item {
        id: titleBar
        width: parent.width
        height: 60

        DsIcon {
            id: back
            objectName: "chatBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            name: "chevron_left"
            iconSet: "material"
            size: 28
            color: Theme.textPrimary
            TapHandler { onTapped: chatState.goBack() }
        }
        GradientRingAvatar {
            id: face
            objectName: "titleAvatar"
            anchors.left: back.right
            anchors.verticalCenter: parent.verticalCenter
            size: 36
            nickname: chatState.avatarName
            avatarUrl: page.avatarUrl === null ? undefined : page.avatarUrl
            online: chatState.live
        }
        Column {
            anchors.left: face.right
            anchors.leftMargin: 10
            anchors.right: more.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            DsText {
                objectName: "chatTitle"
                width: parent.width
                text: chatState.titleName
                size: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsText {
                objectName: "chatSubtitle"
                text: chatState.subtitle
                size: 11
                color: chatState.online ? "#FF30D158" : Theme.textTertiary
            }
        }
        DsIcon {
            id: more
            objectName: "chatMenuButton"
            anchors.right: parent.right
            // The window buttons stay at the top right over pages outside
            // the shell.
            anchors.rightMargin: 156
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            name: "more_horiz"
            iconSet: "material"
            size: 20
            color: Theme.textPrimary
            TapHandler { onTapped: chatState.showChatMenu() }
        }
    }

    // The buddy's study status.
    PartnerSoftCard {
        id: statusCard
        objectName: "statusCard"
        visible: chatState.hasStatus
        anchors.top: titleBar.bottom
        x: 12
        width: parent.width - 24
        height: visible ? 38 : 0
        Row {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: chatState.checkedInToday ? "verified" : "schedule"
                iconSet: "material"
                size: 15
                color: chatState.checkedInToday ? "#FF3E9B63" : Theme.textQuaternary
            }
            DsText {
                objectName: "statusText"
                anchors.verticalCenter: parent.verticalCenter
                text: chatState.statusText
                size: 12
                color: Theme.textSecondary
            }
            DsIcon {
                objectName: "liveBolt"
                visible: chatState.live
                anchors.verticalCenter: parent.verticalCenter
                name: "bolt"
                iconSet: "material"
                size: 12
                color: "#FF3E9B63"
            }
        }
    }

    // The messages.
    Item {
        id: area
        anchors.top: statusCard.visible ? statusCard.bottom : titleBar.bottom
        anchors.topMargin: statusCard.visible ? 8 : 0
        anchors.bottom: bottomBars.top
        width: parent.width
        clip: true

        NetworkImage {
            id: backgroundPicture
            objectName: "chatBackground"
            anchors.fill: parent
            visible: chatState.chatBackground !== ""
            url: chatState.chatBackground
            resolve: true
            sourceSize: Qt.size(1600, 0)
        }
        Rectangle {
            anchors.fill: parent
            visible: backgroundPicture.visible
            color: "black"
            opacity: Theme.dark ? 0.45 : 0.18
        }

        DsSpinner {
            objectName: "chatSpinner"
            anchors.centerIn: parent
            visible: chatState.loading
            size: 28
        }

        BoundListView {
            id: list
            objectName: "messageList"
            anchors.fill: parent
            visible: !chatState.loading && chatState.messages.count > 0
            model: chatState.messages
            leftMargin: 16
            rightMargin: 16
            topMargin: 12
            bottomMargin: 12
            cacheBuffer: 600
            boundsBehavior: Flickable.DragAndOvershootBounds
            reuseItems: true

            headerContent: Item {
                width: list.width - 32
                height: chatState.hasMore ? loadEarlier.height + 24 : 0
                visible: chatState.hasMore
                DsText {
                    id: loadEarlier
                    objectName: "loadEarlier"
                    y: 12
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "加载更早的消息"
                    size: 13
                    color: Theme.textTertiary
                    TapHandler { onTapped: chatState.loadEarlier() }
                }
            }

            delegate: PartnerMessageRow {
                width: list.width - 32
                chat: chatState
                bubbleLimit: Math.max(120, (page.Window.width > 0 ? page.Window.width : page.width) * 0.66)
            }

            onContentYChanged: page.reportScroll()
            onContentHeightChanged: page.reportScroll()
            onHeightChanged: page.reportScroll()

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
            }

            // A tap on the list drops the input focus and closes the emoji panel.
            TapHandler {
                onTapped: {
                    list.forceActiveFocus()
                    chatState.closeEmoji()
                }
            }
        }

        Column {
            objectName: "emptyState"
            visible: !chatState.loading && chatState.messages.count === 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            spacing: 10
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "chat_bubble_outline"
                iconSet: "material"
                size: 30
                color: page.accent
            }
            DsText {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chatState.emptyTitle
                size: 17
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "分享学习进展，或转发一篇社区帖子。"
                size: 13
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }
        }

        Rectangle {
            objectName: "scrollDownButton"
            visible: chatState.showScrollDown
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: 40
            height: 40
            radius: 20
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.cardBorderColor
            DsIcon {
                anchors.centerIn: parent
                name: "keyboard_arrow_down"
                iconSet: "material"
                size: 22
                color: page.accent
            }
            TapHandler {
                onTapped: {
                    list.forceLayout()
                    scrollAnimation.stop()
                    scrollAnimation.duration = 320
                    scrollAnimation.easing.type = Easing.OutCubic
                    scrollAnimation.to = page.listEnd()
                    scrollAnimation.start()
                }
            }
        }
    }

    // Under the messages: reply bar, emoji panel, sending line, input bar.
    Column {
        id: bottomBars
        anchors.bottom: parent.bottom
        width: parent.width

        Item {
            objectName: "replyBar"
            visible: chatState.hasReply
            width: parent.width
            height: visible ? 44 : 0
            Rectangle {
                x: 12
                y: 6
                width: parent.width - 24
                height: 34
                radius: 8
                color: Theme.dark ? Theme.withOpacity("white", 0.06) : Theme.withOpacity("black", 0.04)
                Rectangle {
                    width: 2
                    height: parent.height
                    color: Theme.withOpacity(page.accent, 0.7)
                }
                DsText {
                    objectName: "replyText"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 48
                    text: chatState.replyText
                    size: 12.5
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textSecondary
                }
                DsIcon {
                    objectName: "replyClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    name: "close"
                    iconSet: "material"
                    size: 18
                    color: Theme.textTertiary
                    TapHandler { onTapped: chatState.clearReply() }
                }
            }
        }

        Rectangle {
            objectName: "emojiPanel"
            visible: chatState.showEmoji
            width: parent.width
            height: visible ? 220 : 0
            color: Theme.dark ? "#FF1E1C1F" : "#FFF7F7F7"
            GridView {
                id: emojiGrid
                anchors.fill: parent
                anchors.margins: 12
                clip: true
                cellWidth: Math.floor(width / 10)
                cellHeight: Math.min(cellWidth, 52)
                model: chatState.emojis
                delegate: Item {
                    id: cell
                    required property string modelData
                    required property int index
                    objectName: "emoji" + index
                    width: emojiGrid.cellWidth
                    height: emojiGrid.cellHeight
                    DsText {
                        anchors.centerIn: parent
                        text: cell.modelData
                        size: 26
                    }
                    TapHandler { onTapped: chatState.appendEmoji(cell.modelData) }
                }
            }
        }

        Rectangle {
            objectName: "sendingLine"
            visible: chatState.sending
            width: parent.width
            height: visible ? 2 : 0
            color: page.accent
        }

        Rectangle {
            id: inputBar
            objectName: "inputBar"
            width: parent.width
            height: inputRow.height + 16
            color: Theme.dark ? "#FF1E1C1F" : "#FFF7F7F7"

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }

            Row {
                id: inputRow
                x: 12
                y: 8
                width: parent.width - 24
                height: fieldBox.height
                spacing: 8

                Item {
                    objectName: "emojiToggle"
                    anchors.bottom: parent.bottom
                    width: 38
                    height: 38
                    DsIcon {
                        anchors.centerIn: parent
                        name: chatState.showEmoji ? "keyboard" : "sentiment_satisfied_alt"
                        iconSet: "material"
                        size: 24
                        color: chatState.showEmoji ? page.accent : Theme.textSecondary
                    }
                    TapHandler {
                        onTapped: {
                            list.forceActiveFocus()
                            chatState.toggleEmoji()
                        }
                    }
                }

                Rectangle {
                    id: fieldBox
                    readonly property real lineHeight: fieldMetrics.lineSpacing
                    width: inputRow.width - 38 - 38 - 42 - 3 * 8
                    height: Math.max(38, Math.min(field.contentHeight, lineHeight * 4) + 18)
                    radius: Math.min(22, height / 2)
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.cardBorderColor

                    FontMetrics {
                        id: fieldMetrics
                        font: field.font
                    }

                    ScrollView {
                        x: 14
                        y: 9
                        width: parent.width - 28
                        height: parent.height - 18
                        TextArea {
                            id: field
                            objectName: "messageInput"
                            placeholderText: "输入消息..."
                            placeholderTextColor: Theme.textTertiary
                            color: Theme.textPrimary
                            font.pointSize: Theme.textPointSize(15, Theme.textScale)
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            background: null
                            padding: 0
                            selectByMouse: true
                            onTextChanged: chatState.setInputText(text)
                            Keys.onPressed: (event) => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && !(event.modifiers & Qt.ShiftModifier) && !field.inputMethodComposing) {
                                    event.accepted = true
                                    chatState.send()
                                }
                            }
                            Keys.onShortcutOverride: (event) => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && !(event.modifiers & Qt.ShiftModifier) && !field.inputMethodComposing)
                                    event.accepted = true
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "plusButton"
                    anchors.bottom: parent.bottom
                    width: 38
                    height: 38
                    radius: 19
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.cardBorderColor
                    DsIcon {
                        anchors.centerIn: parent
                        name: "add"
                        iconSet: "material"
                        size: 22
                        color: Theme.textSecondary
                    }
                    TapHandler {
                        onTapped: {
                            list.forceActiveFocus()
                            chatState.showPlusMenu()
                        }
                    }
                }

                Rectangle {
                    objectName: "sendButton"
                    anchors.bottom: parent.bottom
                    width: 42
                    height: 42
                    radius: 21
                    color: Theme.dark ? "#FF4C5BB8" : "#FF5666C4"
                    opacity: chatState.hasText || chatState.sending ? 1 : 0.38
                    DsSpinner {
                        anchors.centerIn: parent
                        visible: chatState.sending
                        size: 18
                        color: "white"
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !chatState.sending
                        name: "send"
                        iconSet: "material"
                        size: 20
                        color: "white"
                    }
                    TapHandler {
                        onTapped: {
                            if (chatState.canSend)
                                chatState.send()
                        }
                    }
                }
            }
        }
    }

    // The picture preview: zoom with the wheel, drag to pan, a tap closes it.
    Rectangle {
        id: preview
        objectName: "imagePreview"
        visible: chatState.previewUrl !== ""
        anchors.fill: parent
        z: 100
        color: Theme.withOpacity("black", 0.92)

        onVisibleChanged: {
            previewPicture.scale = 1
            previewPicture.x = 0
            previewPicture.y = 0
        }

        TapHandler { onTapped: chatState.closeImagePreview() }
        WheelHandler {
            target: previewPicture
            property: "scale"
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        }

        NetworkImage {
            id: previewPicture
            objectName: "previewPicture"
            width: preview.width
            height: preview.height
            url: preview.visible ? chatState.previewUrl : ""
            resolve: true
            fillMode: Image.PreserveAspectFit
            DragHandler {}
            PinchHandler {}
        }

        Rectangle {
            objectName: "previewSave"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: 44
            height: 44
            radius: 22
            color: Theme.withOpacity("white", 0.16)
            border.width: 1
            border.color: Theme.withOpacity("white", 0.3)
            DsIcon {
                anchors.centerIn: parent
                name: "file_download"
                iconSet: "material"
                size: 22
                color: "white"
            }
            // Takes the press, so the preview stays open while saving.
            MouseArea {
                anchors.fill: parent
                onClicked: chatState.savePreviewImage()
            }
        }
    }
}
