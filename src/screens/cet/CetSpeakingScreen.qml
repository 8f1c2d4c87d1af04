pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// "/cet/speaking": typed role-play with the AI in one of six scenarios.
// Every rule is SpeakingController's; this file draws.
Item {
    id: page

    property string level: "BASIC"
    readonly property SpeakingController speaking: ctl
    readonly property color brandColor: "#6B7FD7"


    SpeakingController {
        id: ctl
        level: page.level
        onScrollToBottomRequested: Qt.callLater(page.scrollToBottom)
    }

    // Once the new entries are laid out: glide 80 px past the end of the
    // list, then settle back onto it. Nothing while the list is not shown.
    function scrollToBottom() {
        if (!ctl.chosen)
            return
        messageColumn.forceLayout()
        scroller.to = Math.max(0, chat.contentHeight - chat.height) + chat.originY + 80
        scroller.restart()
    }
    NumberAnimation {
        id: scroller
        objectName: "speakingScroller"
        target: chat
        property: "contentY"
        duration: 300
        easing: Motion.pageCover
        onFinished: chat.returnToBounds()
    }

    // ---- top bar ----------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52
        Item {
            objectName: "speakingBack"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            DsIcon {
                anchors.centerIn: parent
                name: "back"
                size: 20
                color: Theme.textPrimary
            }
            TapHandler {
                onTapped: ctl.back()
            }
        }
        DsText {
            objectName: "speakingTitle"
            anchors.centerIn: parent
            text: ctl.title
            size: 17
            font.weight: Font.DemiBold
        }
    }

    // ---- scenario list ----------------------------------------------------
    Flickable {
        id: picker
        objectName: "speakingPicker"
        visible: !ctl.chosen
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: pickerColumn.height + 40
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        Column {
            id: pickerColumn
            x: (picker.width - width) / 2
            y: 8
            width: Math.min(picker.width - 40, 680)
            spacing: 12
            DsText {
                text: "选一个情景，AI 会带你开口说英语"
                size: 13
                color: Theme.textSecondary
            }
            Repeater {
                model: ctl.scenarios
                delegate: SpringPress {
                    id: card
                    required property int index
                    required property var modelData
                    objectName: "speakingScenario_" + modelData.key
                    width: pickerColumn.width
                    height: 76
                    pressedScale: 0.98
                    onTap: ctl.enterScenario(card.index)
                    Rectangle {
                        width: card.width
                        height: card.height
                        radius: 18
                        color: Theme.cardColor
                        border.width: 1
                        border.color: Theme.cardBorderColor
                        Rectangle {
                            id: badge
                            x: 15
                            anchors.verticalCenter: parent.verticalCenter
                            width: 46
                            height: 46
                            radius: 14
                            color: Theme.withOpacity(page.brandColor, 0.12)
                            DsText {
                                anchors.centerIn: parent
                                text: card.modelData.emoji
                                size: 22
                            }
                        }
                        Column {
                            anchors.left: badge.right
                            anchors.leftMargin: 14
                            anchors.right: chevron.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            DsText {
                                text: card.modelData.title
                                size: 15
                                font.weight: Font.Bold
                            }
                            DsText {
                                width: parent.width
                                text: card.modelData.description
                                size: 12
                                color: Theme.textSecondary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        DsIcon {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 16
                            color: Theme.textTertiary
                        }
                    }
                }
            }
        }
    }

    // ---- conversation -----------------------------------------------------
    Item {
        id: conversation
        objectName: "speakingChat"
        visible: ctl.chosen
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Flickable {
            id: chat
            objectName: "speakingList"
            anchors.top: parent.top
            anchors.bottom: starterRow.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 40, 760)
            contentWidth: width
            contentHeight: messageColumn.height + 24
            boundsBehavior: Flickable.DragAndOvershootBounds
            clip: true

            Column {
                id: messageColumn
                y: 12
                width: chat.width
                spacing: 12

                Repeater {
                    model: ctl.messages
                    delegate: Item {
                        id: entry
                        required property var modelData
                        required property int index
                        width: messageColumn.width
                        height: entry.modelData.isUser ? userBubble.height : aiBubble.height

                        // The student's line.
                        Rectangle {
                            id: userBubble
                            objectName: "speakingUserBubble"
                            visible: entry.modelData.isUser
                            anchors.right: parent.right
                            width: Math.min(userText.implicitWidth + 32, entry.width - 60)
                            height: userText.implicitHeight + 20
                            radius: Math.min(height / 2, 22)
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0.0; color: Theme.brandColors[0] }
                                GradientStop { position: 1.0; color: Theme.brandColors[1] }
                            }
                            DsText {
                                id: userText
                                x: 16
                                y: 10
                                width: Math.min(implicitWidth, entry.width - 60 - 32)
                                text: entry.modelData.text
                                size: 15
                                color: "white"
                                wrapMode: Text.Wrap
                            }
                        }

                        // The AI's reply, or the failure line.
                        Rectangle {
                            id: aiBubble
                            objectName: "speakingAiBubble"
                            visible: !entry.modelData.isUser
                            width: Math.min(aiColumn.implicitWidth, entry.width - 40 - 28) + 28
                            height: aiColumn.height + 24
                            radius: 16
                            color: Theme.surfaceElevated
                            border.width: 1
                            border.color: Theme.cardBorderColor
                            Column {
                                id: aiColumn
                                x: 14
                                y: 12
                                width: Math.min(implicitWidth, entry.width - 40 - 28)
                                spacing: 8
                                DsText {
                                    objectName: "speakingFailure"
                                    visible: entry.modelData.text.length > 0
                                    width: Math.min(implicitWidth, entry.width - 40 - 28)
                                    text: entry.modelData.text
                                    size: 15
                                    color: Theme.textSecondary
                                    wrapMode: Text.Wrap
                                }
                                DsText {
                                    objectName: "speakingReply"
                                    visible: entry.modelData.text.length === 0
                                    width: Math.min(implicitWidth, entry.width - 40 - 28)
                                    text: entry.modelData.reply
                                    size: 15
                                    lineHeight: 1.5
                                    wrapMode: Text.Wrap
                                }
                                DsText {
                                    objectName: "speakingTranslation"
                                    visible: entry.modelData.text.length === 0 && entry.modelData.translation.length > 0
                                    width: Math.min(implicitWidth, entry.width - 40 - 28)
                                    text: entry.modelData.translation
                                    size: 12
                                    lineHeight: 1.4
                                    color: Theme.textSecondary
                                    wrapMode: Text.Wrap
                                }
                                Rectangle {
                                    objectName: "speakingCorrection"
                                    visible: entry.modelData.text.length === 0 && entry.modelData.showsCorrection
                                    width: Math.min(correctionText.implicitWidth + 48, entry.width - 40 - 28)
                                    height: correctionText.implicitHeight + 16
                                    radius: 10
                                    color: Theme.withOpacity("#C75B5B", 0.08)
                                    DsIcon {
                                        id: pencil
                                        x: 10
                                        y: 9
                                        name: "pencil"
                                        size: 13
                                        color: "#C75B5B"
                                    }
                                    DsText {
                                        id: correctionText
                                        anchors.left: pencil.right
                                        anchors.leftMargin: 6
                                        anchors.right: parent.right
                                        anchors.rightMargin: 10
                                        y: 8
                                        text: entry.modelData.correction
                                        size: 12
                                        color: Theme.textSecondary
                                        wrapMode: Text.Wrap
                                    }
                                }
                                SpringPress {
                                    id: followChip
                                    objectName: "speakingFollowup"
                                    visible: entry.modelData.text.length === 0 && entry.modelData.followup.length > 0
                                    width: Math.min(followText.implicitWidth + 24, entry.width - 40 - 28)
                                    height: followText.implicitHeight + 12
                                    onTap: ctl.send(entry.modelData.followup)
                                    Rectangle {
                                        width: followChip.width
                                        height: followChip.height
                                        radius: 12
                                        color: Theme.withOpacity(page.brandColor, 0.08)
                                        border.width: 1
                                        border.color: page.brandColor
                                        DsText {
                                            id: followText
                                            x: 12
                                            y: 6
                                            width: Math.min(implicitWidth, entry.width - 40 - 28 - 24)
                                            text: entry.modelData.followup
                                            size: 12
                                            color: page.brandColor
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The typing bubble.
                Rectangle {
                    objectName: "speakingTyping"
                    visible: ctl.sending
                    width: 64
                    height: 40
                    radius: 16
                    color: Theme.surfaceElevated
                    border.width: 1
                    border.color: Theme.cardBorderColor
                    DsSpinner {
                        anchors.centerIn: parent
                        running: parent.visible
                        size: 16
                    }
                }
            }
        }

        // The starters.
        Flickable {
            id: starterRow
            objectName: "speakingStarters"
            anchors.bottom: inputBar.top
            anchors.bottomMargin: ctl.showStarters ? 8 : 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: chat.width
            height: ctl.showStarters ? 40 : 0
            visible: ctl.showStarters
            contentWidth: starterChips.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: starterChips
                height: starterRow.height
                spacing: 8
                Repeater {
                    model: ctl.starters
                    delegate: SpringPress {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "speakingStarter_" + index
                        width: chipText.implicitWidth + 24
                        height: 34
                        anchors.verticalCenter: parent.verticalCenter
                        onTap: ctl.send(chip.modelData)
                        Rectangle {
                            width: chip.width
                            height: chip.height
                            radius: 12
                            color: Theme.withOpacity(page.brandColor, 0.08)
                            border.width: 1
                            border.color: page.brandColor
                            DsText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData
                                size: 12
                                color: page.brandColor
                            }
                        }
                    }
                }
            }
        }

        // The input bar.
        Rectangle {
            id: inputBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.max(field.height, 42) + 20
            color: Theme.navBarTint
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: chat.width
                height: parent.height
                    TextArea {
                        id: field
                        anchors.left: parent.left
                        anchors.right: voice.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "speakingField"
                        placeholderText: "用英语说说看，说错也没关系"
                        text: ctl.input
                        onTextChanged: if (ctl.input !== text) ctl.input = text
                        wrapMode: TextEdit.Wrap
                        height: Math.min(Math.max(implicitHeight, 42), 3 * 22 + 20)
                        color: Theme.textPrimary
                        placeholderTextColor: Theme.textTertiary
                        font.pixelSize: Theme.textSize(15, Theme.textScale)
                        inputMethodHints: Qt.ImhNoPredictiveText
                        Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false
                                return
                            }
                            ctl.submitInput()
                        }
                        Keys.onEnterPressed: ctl.submitInput()
                        background: Rectangle {
                            radius: 14
                            color: Theme.inputBg
                            border.width: 1
                            border.color: Theme.cardBorderColor
                        }
                    }
                VoiceInputButton {
                    id: voice
                    anchors.right: send.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                }
                SpringPress {
                    id: send
                    objectName: "speakingSend"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 42
                    height: 42
                    onTap: ctl.submitInput()
                    Rectangle {
                        width: 42
                        height: 42
                        radius: 21
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Theme.brandColors[0] }
                            GradientStop { position: 1.0; color: Theme.brandColors[1] }
                        }
                        DsIcon {
                            anchors.centerIn: parent
                            name: "arrow_up"
                            size: 20
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
