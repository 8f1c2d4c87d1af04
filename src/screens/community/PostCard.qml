pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// One post of the feed: author, text with its expand link, pictures or
// video, and the action row. The actions are the feed state's.
Item {
    id: card

    property communityPost post
    property bool expanded: false
    property bool expandable: false
    required property CommunityScreenState feedState
    // The list the card scrolls in: a playing video pauses once it leaves.
    property Flickable viewport: null
    property color likedColor: "#C75B5B"
    readonly property bool selected: post.id === feedState.selectedPostId
    readonly property bool hasExcerpt: post.excerpt !== ""
    readonly property bool bouncing: feedState.bouncingPostId === post.id
    property real bounce: 0

    objectName: "postCard_" + post.id
    height: press.height

    onBouncingChanged: {
        if (bouncing)
            bounceAnimation.restart()
    }
    // The like bounce: from 0.45 back to rest on the press spring.
    SpringAnimation {
        id: bounceAnimation
        target: card
        property: "bounce"
        from: 0.45
        to: 0
        spring: 5
        damping: 0.35
        epsilon: 0.002
    }

    SpringPress {
        id: press
        width: card.width
        height: content.height
        pressedScale: 0.985
        haptic: false
        onTap: card.feedState.openPost(card.post.id)
        onLongPress: card.feedState.showPostMenu(card.post.id)

        Rectangle {
            width: card.width
            height: content.height
            color: card.selected ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.08)
                                 : "transparent"

            Column {
                id: content
                x: 16
                width: card.width - 32
                topPadding: 14
                bottomPadding: 6
                spacing: 8

                // Author row.
                Item {
                    width: parent.width
                    height: 44

                    GradientRingAvatar {
                        id: avatar
                        objectName: "postAvatar"
                        anchors.verticalCenter: parent.verticalCenter
                        size: 40
                        nickname: card.post.initial
                        avatarUrl: card.post.avatarUrl
                        MouseArea {
                            anchors.fill: parent
                            onClicked: card.feedState.openAuthorProfile(card.post.id)
                        }
                    }
                    Column {
                        id: who
                        anchors.left: avatar.right
                        anchors.leftMargin: 10
                        anchors.right: menuButton.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText {
                            objectName: "postNickname"
                            width: parent.width
                            text: card.post.nickname
                            size: 15
                            font.weight: Font.DemiBold
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        DsText {
                            objectName: "postTime"
                            text: card.post.timeLabel
                            size: 12
                            color: Theme.textTertiary
                        }
                    }
                    MouseArea {
                        anchors.fill: who
                        onClicked: card.feedState.openAuthorProfile(card.post.id)
                    }
                    DsPress {
                        id: menuButton
                        objectName: "postMenuButton"
                        anchors.right: parent.right
                        anchors.rightMargin: -10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 44
                        haptic: false
                        onTap: card.feedState.showPostMenu(card.post.id)
                        DsIcon {
                            anchors.centerIn: parent
                            name: "more_horiz"
                            size: 20
                            color: Theme.textSecondary
                        }
                    }
                }

                DsText {
                    objectName: "postTitle"
                    visible: text !== ""
                    width: parent.width
                    text: card.post.title
                    size: card.hasExcerpt ? 17 : 16
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.15
                    lineHeight: 1.45
                    wrapMode: Text.Wrap
                    maximumLineCount: card.expanded ? 100000 : (card.hasExcerpt ? 2 : 5)
                    elide: Text.ElideRight
                }

                DsText {
                    objectName: "postExcerpt"
                    visible: card.hasExcerpt
                    width: parent.width
                    text: card.post.excerpt
                    size: 15
                    color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.78)
                    lineHeight: 1.65
                    wrapMode: Text.Wrap
                    maximumLineCount: card.expanded ? 100000 : 3
                    elide: Text.ElideRight
                }

                Item {
                    visible: card.expandable
                    width: parent.width
                    height: 28
                    DsText {
                        objectName: "expandLink"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.expanded ? "收起" : "展开全文"
                        size: 13
                        font.weight: Font.DemiBold
                        color: Theme.accentColor
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: card.feedState.toggleExpanded(card.post.id)
                        }
                    }
                }

                // The video plays in place; nothing loads before a tap.
                Repeater {
                    model: card.post.videoUrl !== "" ? 1 : 0
                    delegate: PostVideoPlayer {
                        width: content.width
                        radius: 12
                        preload: false
                        viewport: card.viewport
                        videoUrl: card.post.videoUrl
                        coverUrl: card.post.videoCoverUrl
                    }
                }

                PostImageBlock {
                    visible: card.post.videoUrl === "" && card.post.imageUrls.length > 0
                    width: parent.width
                    urls: card.post.imageUrls
                }

                // Action row.
                Item {
                    width: parent.width
                    height: 44
                    readonly property real third: (width - 44) / 3

                    DsPress {
                        objectName: "postComments"
                        width: parent.third
                        height: 44
                        haptic: false
                        onTap: card.feedState.openComments(card.post.id)
                        Accessible.name: "查看评论"
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chat_bubble_outline"
                                size: 18
                                color: Theme.textSecondary
                            }
                            DsText {
                                objectName: "postCommentCount"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.post.commentsText
                                size: 13
                                color: Theme.textSecondary
                            }
                        }
                    }
                    DsPress {
                        objectName: "postLike"
                        x: parent.third
                        width: parent.third
                        height: 44
                        haptic: false
                        onTap: card.feedState.toggleLike(card.post.id)
                        Accessible.name: "点赞"
                        Row {
                            id: likeRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            scale: card.bouncing ? 1 + card.bounce : 1
                            rotation: card.bouncing ? 0.45 * card.bounce * 180 / Math.PI : 0
                            DsIcon {
                                objectName: "postLikeIcon"
                                anchors.verticalCenter: parent.verticalCenter
                                name: card.post.isLiked ? "favorite" : "favorite_border"
                                size: 18
                                color: card.post.isLiked ? card.likedColor : Theme.textSecondary
                            }
                            DsText {
                                objectName: "postLikeCount"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.post.likesText
                                size: 13
                                font.weight: card.post.isLiked ? Font.DemiBold : Font.Normal
                                color: card.post.isLiked ? card.likedColor : Theme.textSecondary
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                    }
                    DsPress {
                        objectName: "postShare"
                        x: parent.third * 2
                        width: parent.third
                        height: 44
                        haptic: false
                        onTap: card.feedState.forwardPost(card.post.id)
                        Accessible.name: "分享帖子"
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "reply"
                                transform: Scale { origin.x: 9; xScale: -1 }
                                size: 18
                                color: Theme.textSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "分享"
                                size: 13
                                color: Theme.textSecondary
                            }
                        }
                    }
                    DsPress {
                        objectName: "postBookmark"
                        anchors.right: parent.right
                        width: 44
                        height: 44
                        haptic: false
                        onTap: card.feedState.toggleBookmark(card.post.id)
                        Accessible.name: card.post.isBookmarked ? "取消收藏" : "收藏帖子"
                        DsIcon {
                            objectName: "postBookmarkIcon"
                            anchors.centerIn: parent
                            name: card.post.isBookmarked ? "bookmark" : "bookmark_border"
                            size: 20
                            color: card.post.isBookmarked ? Theme.accentColor : Theme.textSecondary
                        }
                    }
                }
            }
        }
    }
}
