pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// One row of the buddy chat: the recalled notice, or the time label, the
// avatar and the bubble (text, picture, file card or shared-post card) with
// its quote and, under the user's newest live message, the read mark. A
// long press opens the message menu.
Item {
    id: row

    required property int index
    required property string kind
    required property string content
    required property bool isMine
    required property bool isRecalled
    required property bool showTime
    required property string timeLabel
    required property bool readMark
    required property bool isRead
    required property bool hasQuote
    required property string quoteText
    required property string fileName
    required property string shareText
    required property string shareFooter
    required property string shareImage
    required property bool shareOpens
    required property string pictureUrl

    property PartnerChatState chat
    // 66% of the window's width.
    property real bubbleLimit: 400
    readonly property color accent: "#FF6B7FD7"
    readonly property bool quoteUnder: hasQuote && kind !== "TEXT"

    objectName: "messageRow" + index
    height: isRecalled ? recalledText.height + 12 : body.y + body.height + 10

    DsText {
        id: recalledText
        objectName: "recalledNotice"
        visible: row.isRecalled
        y: 6
        width: row.width
        horizontalAlignment: Text.AlignHCenter
        text: row.isMine ? "你撤回了一条消息" : "对方撤回了一条消息"
        size: 12
        color: Theme.textTertiary
    }

    DsText {
        id: timeText
        objectName: "timeLabel"
        visible: !row.isRecalled && row.showTime && row.timeLabel !== ""
        y: 10
        width: row.width
        horizontalAlignment: Text.AlignHCenter
        text: row.timeLabel
        size: 11.5
        color: Theme.textTertiary
    }

    Item {
        id: body
        visible: !row.isRecalled
        y: timeText.visible ? timeText.height + 20 : 0
        width: row.width
        height: row.isRecalled ? 0 : Math.max(36, bubbleColumn.height)

        // The avatar, level with the top of the bubble.
        Item {
            id: avatar
            x: row.isMine ? row.width - 36 : 0
            width: 36
            height: 36
            readonly property var address: row.isMine ? (row.chat ? row.chat.ownAvatar : undefined)
                                                      : (row.chat ? row.chat.avatarUrl : undefined)
            readonly property bool hasAddress: address !== undefined && address !== null && String(address) !== ""
            Rectangle {
                anchors.fill: parent
                radius: 18
                color: row.isMine ? row.accent : Theme.withOpacity(row.accent, 0.15)
                DsIcon {
                    anchors.centerIn: parent
                    name: "person"
                    iconSet: "material"
                    size: 16
                    color: row.isMine ? "white" : row.accent
                }
            }
            CircleImage {
                anchors.fill: parent
                visible: avatar.hasAddress
                source: avatar.hasAddress ? ImageCache.resolved(String(avatar.address)) : ""
            }
        }

        Column {
            id: bubbleColumn
            readonly property real room: row.width - 44
            x: row.isMine ? row.width - 44 - width : 44
            width: Math.max(bubble.width, quoteBelow.visible ? quoteBelow.width : 0, readText.visible ? readText.width : 0)
            spacing: 4

            // The bubble of the message's kind, and as large as it.
            Column {
                id: bubble
                objectName: "bubble"
                x: row.isMine ? bubbleColumn.width - width : 0

                Repeater {
                    model: 1
                    delegate: row.kind === "IMAGE" ? imageBubble
                            : row.kind === "FILE" ? fileBubble
                            : row.kind === "SHARE" ? shareBubble : textBubble
                }
            }

            // A quote under a picture, file or post card.
            PartnerQuoteBlock {
                id: quoteBelow
                visible: row.quoteUnder
                x: row.isMine ? bubbleColumn.width - width : 0
                width: Math.min(220, implicitWidth)
                text: row.quoteText
                ownBubble: false
            }

            DsText {
                id: readText
                objectName: "readMark"
                visible: row.readMark
                x: bubbleColumn.width - width
                text: row.isRead ? "已读" : "未读"
                size: 10
                color: Theme.textTertiary
            }
        }

        // A long press anywhere on the bubble (with its quote) opens the menu.
        MouseArea {
            objectName: "bubblePress"
            x: bubbleColumn.x
            width: bubbleColumn.width
            height: bubbleColumn.height - (readText.visible ? readText.height + 4 : 0)
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            pressAndHoldInterval: 450
            onPressAndHold: {
                if (row.chat)
                    row.chat.showMessageMenu(row.index)
            }
            onClicked: (mouse) => {
                if (!row.chat)
                    return
                if (mouse.button === Qt.RightButton) {
                    row.chat.showMessageMenu(row.index)
                    return
                }
                if (row.kind === "IMAGE")
                    row.chat.showImagePreview(row.index)
                else if (row.kind === "FILE")
                    row.chat.openFile(row.index)
                else if (row.kind === "SHARE" && row.shareOpens)
                    row.chat.openShare(row.index)
            }
        }
    }

    Component {
        id: textBubble
        Item {
            readonly property real padH: 15
            readonly property real padV: 11
            width: Math.min(Math.max(bubbleText.implicitWidth, quoteInside.visible ? quoteInside.implicitWidth : 0),
                            row.bubbleLimit - 2 * padH, row.width - 44 - 2 * padH) + 2 * padH
            height: textColumn.height + 2 * padV

            PartnerBubbleShape {
                anchors.fill: parent
                fill: row.isMine ? (Theme.dark ? "#FF4C5BB8" : "#FF5666C4")
                                 : (Theme.dark ? "#FF1E1C1F" : "white")
                stroke: row.isMine ? "transparent" : (Theme.dark ? Theme.withOpacity("white", 0.08) : "#4A3C3C43")
                narrowRight: row.isMine
            }
            Column {
                id: textColumn
                x: parent.padH
                y: parent.padV
                width: parent.width - 2 * parent.padH
                PartnerQuoteBlock {
                    id: quoteInside
                    visible: row.hasQuote
                    width: parent.width
                    text: row.quoteText
                    ownBubble: row.isMine
                    bottomGap: 6
                }
                DsText {
                    id: bubbleText
                    objectName: "bubbleText"
                    width: parent.width
                    text: row.content
                    size: 15
                    lineHeight: 1.42
                    wrapMode: Text.Wrap
                    color: row.isMine || Theme.dark ? "white" : "#FF47474A"
                }
            }
        }
    }

    Component {
        id: imageBubble
        Item {
            width: 170
            height: picture.loaded && picture.pictureWidth > 0
                    ? Math.max(60, Math.min(260, 170 * picture.pictureHeight / picture.pictureWidth))
                    : (picture.failed ? 100 : 170)
            PartnerChatPicture {
                id: picture
                anchors.fill: parent
                url: row.pictureUrl
            }
            Rectangle {
                anchors.fill: parent
                visible: !picture.loaded
                radius: 12
                color: Theme.inputBg
                DsSpinner {
                    anchors.centerIn: parent
                    visible: !picture.failed
                    size: 20
                }
                DsIcon {
                    anchors.centerIn: parent
                    visible: picture.failed
                    name: "photo"
                    iconSet: "material"
                    size: 30
                    color: Theme.textQuaternary
                }
            }
        }
    }

    Component {
        id: fileBubble
        Rectangle {
            width: 210
            height: fileRow.height + 20
            radius: 12
            color: Theme.dark ? "#FF353136" : "white"
            border.width: 1
            border.color: Theme.cardBorderColor
            Row {
                id: fileRow
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 9
                DsIcon {
                    name: "description"
                    iconSet: "material"
                    size: 22
                    color: row.accent
                }
                Column {
                    width: parent.width - 31
                    spacing: 2
                    DsText {
                        objectName: "fileName"
                        width: parent.width
                        text: row.fileName
                        size: 13.5
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    DsText {
                        text: "点击查看"
                        size: 10.5
                        color: Theme.textTertiary
                    }
                }
            }
        }
    }

    Component {
        id: shareBubble
        Rectangle {
            width: 232
            height: shareColumn.height + 22
            radius: 12
            color: Theme.dark ? "#FF353136" : "white"
            border.width: 1
            border.color: Theme.cardBorderColor
            Column {
                id: shareColumn
                x: 11
                y: 11
                width: parent.width - 22
                spacing: 7
                Row {
                    spacing: 4
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "article"
                        iconSet: "material"
                        size: 14
                        color: row.accent
                    }
                    DsText {
                        text: "社区帖子"
                        size: 12
                        font.weight: Font.DemiBold
                        color: row.accent
                    }
                }
                DsText {
                    objectName: "shareText"
                    width: parent.width
                    text: row.shareText
                    size: 13.5
                    lineHeight: 1.35
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                PartnerChatPicture {
                    visible: row.shareImage !== "" && !failed
                    width: 210
                    height: 80
                    radius: 6
                    url: row.shareImage
                }
                DsText {
                    objectName: "shareFooter"
                    width: parent.width
                    text: row.shareFooter
                    size: 10.5
                    elide: Text.ElideRight
                    color: Theme.textTertiary
                }
            }
        }
    }
}
