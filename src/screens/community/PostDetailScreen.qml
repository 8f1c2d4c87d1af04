pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// One post with its comments: "/community/post/:id", and the feed's detail
// pane (`embedded`: a close cross, and the pane takes `result` then `close`
// in place of a pop). Rules are PostDetailState's; this file draws.
Item {
    id: page

    property double postId
    property bool embedded: false
    readonly property PostDetailState detailState: detailState
    readonly property color likedColor: Theme.isDark ? "#E08A8A" : "#C75B5B"

    // Embedded: what changed (at every change of a count, and when left),
    // then, when left, the pane closes.
    signal result(var map)
    signal close()

    objectName: "postDetailScreen"
    focus: true
    Keys.onEscapePressed: event => {
        event.accepted = !page.embedded
        if (!page.embedded)
            detailState.leave()
    }
    Keys.onBackPressed: event => {
        event.accepted = !page.embedded
        if (!page.embedded)
            detailState.leave()
    }

    PostDetailState {
        id: detailState
        postId: page.postId
        embedded: page.embedded
        onReported: map => page.result(map)
        onFinished: map => {
            page.result(map)
            page.close()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !page.embedded
        color: Theme.bgSurface
    }

    // ---- title bar --------------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        DsPress {
            objectName: "detailBack"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            Accessible.name: page.embedded ? "关闭" : "返回"
            onTap: detailState.leave()
            DsIcon {
                anchors.centerIn: parent
                name: page.embedded ? "close" : "arrow_back_ios"
                size: 20
                color: Theme.textPrimary
            }
        }
        DsText {
            anchors.centerIn: parent
            text: "帖子详情"
            size: 17
            font.weight: Font.DemiBold
        }
        DsPress {
            objectName: "detailActions"
            visible: detailState.showsActions
            anchors.right: parent.right
            // Routed, the window buttons sit at the top right.
            anchors.rightMargin: page.embedded ? 8 : 8 + 96 + 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            haptic: false
            Accessible.name: "更多操作"
            onTap: detailState.showActions()
            DsIcon {
                anchors.centerIn: parent
                name: "more_horiz"
                size: 22
                color: Theme.textPrimary
            }
        }
        OHairline {
            anchors.bottom: parent.bottom
            width: parent.width
        }
    }

    DsSpinner {
        objectName: "detailLoading"
        anchors.centerIn: parent
        visible: detailState.loading
        running: visible
        size: 26
    }

    Column {
        objectName: "detailError"
        visible: !detailState.loading && !detailState.loaded
        anchors.centerIn: parent
        spacing: 12
        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "warning_amber"
            size: 46
            color: Theme.textTertiary
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "帖子不存在或已被删除"
            size: 15
            color: Theme.textSecondary
        }
    }

    // ---- the post and its thread ----------------------------------------------------
    Flickable {
        id: scroller
        objectName: "detailScroll"
        visible: detailState.loaded
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: commentBar.top
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds

        // A tap on the page puts the comment field away.
        TapHandler {
            onTapped: page.forceActiveFocus()
        }

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 720)
            spacing: 14

            // Author row.
            Item {
                width: parent.width
                height: 50
                GradientRingAvatar {
                    id: authorAvatar
                    objectName: "detailAvatar"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 46
                    nickname: detailState.post.initial
                    avatarUrl: detailState.post.avatarUrl
                    MouseArea {
                        anchors.fill: parent
                        onClicked: detailState.openAuthor()
                    }
                }
                Column {
                    id: authorName
                    anchors.left: authorAvatar.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    DsText {
                        objectName: "detailNickname"
                        width: parent.width
                        text: detailState.post.nickname
                        size: 16
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    DsText {
                        objectName: "detailTime"
                        text: detailState.timeLabel
                        size: 12
                        color: Theme.textTertiary
                    }
                }
                MouseArea {
                    anchors.fill: authorName
                    onClicked: detailState.openAuthor()
                }
            }

            DsText {
                objectName: "detailContent"
                visible: text !== ""
                width: parent.width
                text: detailState.post.content
                size: 16
                lineHeight: 1.6
                wrapMode: Text.Wrap
            }

            PostDetailImages {
                objectName: "detailImages"
                visible: urls.length > 0
                width: parent.width
                urls: detailState.post.imageUrls
            }

            // The video, made as the page opens so that it is ready to play
            // (a repeater of one: Qt 6.4's Loader cannot make a component of
            // this file, whose components are bound to it).
            Repeater {
                objectName: "detailVideo"
                model: page.detailState.post.videoUrl !== "" ? 1 : 0
                delegate: PostVideoPlayer {
                    width: column.width
                    radius: 10
                    preload: true
                    viewport: scroller
                    videoUrl: page.detailState.post.videoUrl
                    coverUrl: page.detailState.post.videoCoverUrl
                }
            }

            // Action bar.
            Item {
                width: parent.width
                height: 40

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    SpringPress {
                        id: likePill
                        objectName: "detailLike"
                        width: likeRow.implicitWidth + 24
                        height: 34
                        pressedScale: 0.93
                        haptic: false
                        Accessible.name: "点赞"
                        onTap: detailState.toggleLike()
                        Rectangle {
                            width: likePill.width
                            height: likePill.height
                            radius: height / 2
                            color: detailState.liked ? Qt.rgba(0.78, 0.36, 0.36, 0.12) : Theme.inputBg
                            Row {
                                id: likeRow
                                anchors.centerIn: parent
                                spacing: 6
                                DsIcon {
                                    objectName: "detailLikeIcon"
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: detailState.liked ? "favorite" : "favorite_border"
                                    size: 18
                                    color: detailState.liked ? page.likedColor : Theme.textSecondary
                                }
                                DsText {
                                    objectName: "detailLikeCount"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: String(detailState.likes)
                                    size: 13
                                    font.weight: detailState.liked ? Font.DemiBold : Font.Normal
                                    color: detailState.liked ? page.likedColor : Theme.textSecondary
                                }
                            }
                        }
                    }

                    SpringPress {
                        id: bookmarkPill
                        objectName: "detailBookmark"
                        width: bookmarkRow.implicitWidth + 24
                        height: 34
                        pressedScale: 0.93
                        haptic: false
                        Accessible.name: detailState.bookmarked ? "取消收藏" : "收藏帖子"
                        onTap: detailState.toggleBookmark()
                        Rectangle {
                            width: bookmarkPill.width
                            height: bookmarkPill.height
                            radius: height / 2
                            color: detailState.bookmarked ? Qt.rgba(0.78, 0.36, 0.36, 0.12) : Theme.inputBg
                            Row {
                                id: bookmarkRow
                                anchors.centerIn: parent
                                spacing: 6
                                DsIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: detailState.bookmarked ? "bookmark" : "bookmark_border"
                                    size: 18
                                    color: detailState.bookmarked ? "#C75B5B" : Theme.textSecondary
                                }
                                DsText {
                                    objectName: "detailBookmarkText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: detailState.bookmarked ? "已收藏" : "收藏"
                                    size: 13
                                    color: detailState.bookmarked ? "#C75B5B" : Theme.textSecondary
                                }
                            }
                        }
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    DsPress {
                        objectName: "detailForward"
                        width: forwardRow.implicitWidth + 16
                        height: 34
                        haptic: false
                        Accessible.name: "转发"
                        onTap: detailState.forward()
                        Row {
                            id: forwardRow
                            anchors.centerIn: parent
                            spacing: 4
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "reply"
                                transform: Scale { origin.x: 9; xScale: -1 }
                                size: 18
                                color: Theme.textSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "转发"
                                size: 13
                                color: Theme.textSecondary
                            }
                        }
                    }
                    DsPress {
                        objectName: "detailCommentCount"
                        width: countRow.implicitWidth + 16
                        height: 34
                        haptic: false
                        onTap: {
                            page.forceActiveFocus()
                            detailState.tapCommentCount()
                        }
                        Row {
                            id: countRow
                            anchors.centerIn: parent
                            spacing: 4
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chat_bubble_outline"
                                size: 18
                                color: Theme.textSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(detailState.commentCount)
                                size: 13
                                color: Theme.textSecondary
                            }
                        }
                    }
                }
            }

            OHairline {
                width: parent.width
            }

            DsText {
                objectName: "commentHeading"
                text: detailState.commentHeading
                size: 15
                font.weight: Font.DemiBold
            }

            DsText {
                objectName: "noComments"
                visible: detailState.noComments
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                topPadding: 12
                bottomPadding: 12
                text: "暂无评论，快来抢沙发吧~"
                size: 13
                color: Theme.textTertiary
            }

            Repeater {
                model: detailState.comments
                delegate: PostCommentThread {
                    width: column.width
                    detailState: page.detailState
                }
            }
        }
    }

    // ---- the comment bar ------------------------------------------------------------
    Rectangle {
        id: commentBar
        objectName: "commentBar"
        visible: detailState.loaded
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? barColumn.implicitHeight + 20 : 0
        color: Theme.bgSurface

        OHairline {
            anchors.top: parent.top
            width: parent.width
        }

        Column {
            id: barColumn
            x: Math.max(16, (parent.width - width) / 2)
            y: 10
            width: Math.min(parent.width - 32, 720)
            spacing: 6

            Item {
                objectName: "replyLine"
                visible: detailState.hasReplyTarget
                width: parent.width
                height: visible ? 24 : 0
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: detailState.replyLine
                    size: 13
                    color: Theme.accentColor
                    elide: Text.ElideRight
                    width: parent.width - 32
                }
                DsPress {
                    objectName: "clearReply"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    haptic: false
                    Accessible.name: "取消回复"
                    onTap: detailState.clearReplyTarget()
                    DsIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 16
                        color: Theme.textTertiary
                    }
                }
            }

            Item {
                width: parent.width
                height: 40

                TextField {
                    id: commentField
                    objectName: "commentField"
                    anchors.left: parent.left
                    anchors.right: sendButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    height: 40
                    placeholderText: "写评论..."
                    text: detailState.input
                    color: Theme.textPrimary
                    placeholderTextColor: Theme.textTertiary
                    leftPadding: 16
                    rightPadding: 16
                    font.pixelSize: Theme.textSize(14, Theme.textScale)
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.inputBg
                        border.width: 1
                        border.color: Theme.cardBorderColor
                    }
                    onTextEdited: detailState.input = text
                    onAccepted: detailState.send()
                }

                DsPress {
                    id: sendButton
                    objectName: "sendComment"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    haptic: false
                    Accessible.name: "发送"
                    onTap: detailState.send()
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: Theme.accentColor
                        DsIcon {
                            anchors.centerIn: parent
                            name: "send"
                            iconSet: "material"
                            size: 18
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
