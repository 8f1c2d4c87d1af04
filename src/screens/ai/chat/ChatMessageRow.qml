import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// One message of the chat. The user's sits on the right in a bubble with
// its photo or document chip; the assistant's sits on the left as rendered
// markdown with "复制" and its card. The avatar shows on the first row of
// each side's run.
Item {
    id: row

    required property int index
    required property string content
    required property bool streaming
    required property bool isUser
    required property string cardType
    required property agentCard cardView
    required property string localImagePath
    required property bool hasAttachment
    required property agentAttachment attachment

    property bool showAvatar: true
    property ChatScreenController controller: null
    property AIChatScreenState chatState: null
    property bool embedded: false
    property ThemeTokens tokens: Theme

    readonly property bool hasBody: content !== "" || (!isUser && streaming)
    readonly property string shownText: controller ? controller.displayText(content, streaming, index) : content
    readonly property real bubbleMax: Math.max(120, width * 0.75 - 44)

    implicitHeight: Math.max(side.height, 30) + 16

    // ---- assistant ------------------------------------------------------
    AchengAvatar {
        visible: !row.isUser && row.showAvatar
        size: 30
    }

    Column {
        id: side
        x: row.isUser ? row.width - 44 - width : 38
        width: row.isUser ? userColumn.width : row.width - 38
        spacing: 4

        // The assistant's reply.
        Item {
            visible: !row.isUser && row.hasBody
            width: parent.width
            height: visible ? (dots.visible ? dots.height : reply.height) + 4 : 0

            ChatTypingDots {
                id: dots
                tokens: row.tokens
                y: 2
                visible: row.streaming && row.content === ""
            }
            ChatReplyBody {
                id: reply
                objectName: "replyBody"
                tokens: row.tokens
                y: 2
                width: parent.width
                visible: !dots.visible
                text: visible ? row.shownText : ""
            }
        }

        // "复制".
        Row {
            objectName: "copyReply"
            visible: !row.isUser && row.content !== ""
            spacing: 4
            opacity: copyHover.hovered ? 1 : 0.7

            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "content_copy"
                iconSet: "material"
                size: 13
                color: row.tokens.textTertiary
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "复制"
                size: 12
                color: row.tokens.textTertiary
                // On a child: the row lays out every item put in it.
                LazyTip {
                    tipText: "复制回复"
                    shown: copyHover.hovered
                }
            }
            HoverHandler {
                id: copyHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: {
                    if (row.controller)
                        row.controller.copyText(row.shownText)
                }
            }
        }

        // The card under the reply.
        AgentCardView {
            visible: !row.isUser && row.cardType !== "" && row.cardType !== "attachment"
                     && row.cardType !== "agent_team"
            width: Math.min(parent.width, 560)
            card: row.cardView
            actions: row.chatState ? row.chatState.cardActions : null
        }

        // The user's bubble.
        Item {
            id: userColumn
            visible: row.isUser
            width: visible ? bubble.width : 0
            height: visible ? bubble.height : 0

            Item {
                id: bubble
                width: Math.max(userBody.width + 30, 48)
                height: userBody.height + 24
                opacity: 0.94

                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: row.embedded && row.tokens.isDark ? "#2E3148" : "#5666C4"
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 20
                    height: 20
                    radius: 6
                    color: row.embedded && row.tokens.isDark ? "#2E3148" : "#5666C4"
                }
            }

            Column {
                id: userBody
                x: 15
                y: 12
                width: Math.max(photo.visible ? 200 : 0, docChip.visible ? docChip.width : 0,
                                userText.visible ? userText.width : 0)
                spacing: 6

                Item {
                    id: photo
                    visible: row.hasAttachment && row.attachment.photo
                    width: 200
                    height: visible ? 150 : 0
                    clip: true

                    LocalImage {
                        anchors.fill: parent
                        visible: row.localImagePath !== ""
                        path: row.localImagePath
                    }
                    AgentImageView {
                        anchors.fill: parent
                        visible: row.localImagePath === "" && photo.visible
                        path: row.attachment.url
                    }
                }
                Rectangle {
                    id: docChip
                    objectName: "documentChip"
                    visible: row.hasAttachment && !row.attachment.photo
                    width: visible ? docRow.implicitWidth + 16 : 0
                    height: visible ? 28 : 0
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.18)

                    Row {
                        id: docRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DsIcon {
                            name: "description"
                            iconSet: "material"
                            size: 14
                            color: "white"
                        }
                        DsText {
                            width: Math.min(implicitWidth, row.bubbleMax - 40)
                            text: row.attachment.name !== "" ? row.attachment.name : "文档"
                            size: 12
                            color: "white"
                            elide: Text.ElideRight
                        }
                    }
                }
                TextEdit {
                    id: userText
                    objectName: "userText"
                    visible: row.content !== ""
                    width: visible ? Math.min(measure.implicitWidth + 2, row.bubbleMax) : 0
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: "white"
                    selectionColor: Qt.rgba(1, 1, 1, 0.35)
                    font.pointSize: row.tokens.textPointSize(14.5, row.tokens.textScale)
                    text: row.content
                }
                DsText {
                    id: measure
                    visible: false
                    size: 14.5
                    text: row.content
                }
            }
        }
    }

    // ---- the user's avatar ---------------------------------------------------
    Rectangle {
        visible: row.isUser && row.showAvatar
        x: row.width - 34
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.10)
        clip: true

        DsIcon {
            anchors.centerIn: parent
            visible: !userPicture.loaded
            name: "person"
            iconSet: "material"
            size: 18
            color: "#6B7FD7"
        }
        CircleImage {
            id: userPicture
            readonly property bool loaded: ready
            anchors.fill: parent
            visible: row.controller !== null && row.controller.userAvatarUrl !== ""
            source: visible ? ImageCache.resolved(row.controller.userAvatarUrl) : ""
        }
    }
}
