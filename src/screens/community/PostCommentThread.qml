pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// One top-level comment of the detail with its like and reply controls, and
// below it, indented behind a thin bar, its listed replies and the link to
// the rest of them.
Column {
    id: thread

    required property communityComment comment
    required property string commentId
    required property var replies
    required property bool moreReplies
    required property string moreText
    required property int index
    property PostDetailState detailState
    readonly property color likedColor: Theme.isDark ? "#E08A8A" : "#C75B5B"

    objectName: "comment_" + commentId
    spacing: 8
    bottomPadding: 8

    // A comment line: avatar, name and time, text. `compact` is a reply.
    component CommentLine: Item {
        id: line
        property communityComment entry
        property bool compact: false
        property PostDetailState detailState
        readonly property real avatarSize: compact ? 26 : 34

        height: Math.max(avatarSize, texts.implicitHeight)

        GradientRingAvatar {
            id: face
            size: line.avatarSize
            nickname: line.entry.initial
            avatarUrl: line.entry.avatarUrl
            MouseArea {
                anchors.fill: parent
                onClicked: line.detailState.openUser(line.entry.userId)
            }
        }
        Column {
            id: texts
            anchors.left: face.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            spacing: 3
            Row {
                spacing: 8
                DsText {
                    objectName: "commentNickname"
                    text: line.entry.nickname
                    size: line.compact ? 12.5 : 13.5
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: line.detailState.openUser(line.entry.userId)
                    }
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.entry.timeLabel
                    size: 11.5
                    color: Theme.textTertiary
                }
            }
            DsText {
                objectName: "commentContent"
                width: parent.width
                text: line.entry.content
                size: line.compact ? 13 : 14.5
                lineHeight: 1.45
                wrapMode: Text.Wrap
            }
        }
    }

    CommentLine {
        width: thread.width
        entry: thread.comment
        detailState: thread.detailState
    }

    // Like and reply.
    Row {
        x: 44
        spacing: 18
        DsPress {
            objectName: "commentLike"
            width: likeRow.implicitWidth
            height: 24
            haptic: false
            Accessible.name: "点赞评论"
            onTap: thread.detailState.toggleCommentLike(thread.commentId)
            Row {
                id: likeRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                DsIcon {
                    objectName: "commentLikeIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: thread.comment.isLiked ? "favorite" : "favorite_border"
                    size: 15
                    color: thread.comment.isLiked ? thread.likedColor : Theme.textTertiary
                }
                DsText {
                    objectName: "commentLikeText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: thread.comment.likeText
                    size: 12
                    color: thread.comment.isLiked ? thread.likedColor : Theme.textTertiary
                }
            }
        }
        DsPress {
            objectName: "commentReply"
            width: replyText.implicitWidth
            height: 24
            haptic: false
            onTap: thread.detailState.replyTo(thread.commentId)
            DsText {
                id: replyText
                anchors.verticalCenter: parent.verticalCenter
                text: "回复"
                size: 12
                color: Theme.textTertiary
            }
        }
    }

    // The listed replies.
    Item {
        objectName: "replyBlock"
        visible: thread.replies.length > 0
        x: 44
        width: thread.width - 44
        height: visible ? replyColumn.implicitHeight : 0

        Rectangle {
            width: 2
            height: parent.height
            radius: 1
            color: Theme.dividerColor
        }
        Column {
            id: replyColumn
            x: 12
            width: parent.width - 12
            spacing: 10

            Repeater {
                model: thread.replies
                delegate: CommentLine {
                    required property var modelData
                    width: replyColumn.width
                    entry: modelData
                    compact: true
                    detailState: thread.detailState
                }
            }
            DsText {
                objectName: "moreReplies"
                visible: thread.moreReplies
                text: thread.moreText
                size: 12.5
                font.weight: Font.DemiBold
                color: Theme.accentColor
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    onClicked: thread.detailState.loadAllReplies(thread.commentId)
                }
            }
        }
    }
}
