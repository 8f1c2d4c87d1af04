pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// "/community/user/:id": a member's public profile. Rules are
// CommunityUserProfileState's; this file draws.
Item {
    id: page

    property double userId
    readonly property CommunityUserProfileState profileState: profileState
    readonly property color accent: "#6B7FD7"

    CommunityUserProfileState {
        id: profileState
        userId: page.userId
    }

    CommunityTitleBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: profileState.title
        onBack: profileState.goBack()
    }

    DsSpinner {
        anchors.centerIn: parent
        visible: profileState.loading
        running: visible
        size: 24
    }

    Flickable {
        id: scroller
        objectName: "profileScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !profileState.loading
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: column
            x: Math.max(20, (scroller.width - width) / 2)
            y: 24
            width: Math.min(scroller.width - 40, 720)
            spacing: 14

            CommunityUserAvatar {
                anchors.horizontalCenter: parent.horizontalCenter
                nickname: profileState.profile.nickname
                avatarUrl: profileState.profile.avatarUrl
                size: 78
            }
            DsText {
                objectName: "profileNickname"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: profileState.profile.nickname
                size: 22
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            DsChip {
                objectName: "studyGoalChip"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: profileState.profile.studyGoal !== ""
                icon: "flag"
                label: profileState.profile.studyGoal
                color: page.accent
            }
            Row {
                id: counters
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0

                component Counter: DsPress {
                    id: counter
                    property string value
                    property string label
                    width: 110
                    height: 56
                    tappable: counter.clickable
                    property bool clickable: true
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        DsText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: counter.value
                            size: 20
                            font.weight: Font.DemiBold
                        }
                        DsText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: counter.label
                            size: 13
                            color: Theme.textSecondary
                        }
                    }
                }

                Counter {
                    objectName: "postCounter"
                    value: profileState.profile.postCount
                    label: "帖子"
                    clickable: false
                }
                Counter {
                    objectName: "followingCounter"
                    value: profileState.profile.followingCount
                    label: "关注"
                    onTap: profileState.openFollowing()
                }
                Counter {
                    objectName: "followerCounter"
                    value: profileState.profile.followerCount
                    label: "粉丝"
                    onTap: profileState.openFollowers()
                }
            }
            DsButton {
                objectName: "followButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: profileState.showsFollowButton
                width: 200
                height: 42
                variant: profileState.profile.following ? "secondary" : "primary"
                label: profileState.profile.following ? "已关注" : "关注"
                loading: profileState.busy
                onPressed: profileState.toggleFollow()
            }
            Item { width: 1; height: 4 }
            DsSectionHeader {
                width: parent.width
                title: "TA 的帖子"
                icon: "article"
            }
            DsText {
                objectName: "noPostsText"
                visible: profileState.posts.length === 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                topPadding: 24
                text: "还没有发布过帖子"
                color: Theme.textTertiary
            }
            Repeater {
                model: profileState.posts
                delegate: DsCard {
                    id: card
                    required property communityUserPost modelData
                    required property int index
                    objectName: "profilePost_" + index
                    width: column.width
                    height: cardColumn.implicitHeight + 32 + 12

                    Column {
                        id: cardColumn
                        width: card.width - 32
                        spacing: 8
                        DsChip {
                            visible: card.modelData.tag !== ""
                            label: card.modelData.tag
                            color: page.accent
                        }
                        DsText {
                            width: parent.width
                            text: card.modelData.content
                            wrapMode: Text.Wrap
                            maximumLineCount: 5
                            elide: Text.ElideRight
                            size: 15
                        }
                        Item {
                            width: parent.width
                            height: 20
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                DsIcon { name: "favorite_border"; size: 15; color: Theme.textTertiary }
                                DsText { text: String(card.modelData.likeCount); size: 13; color: Theme.textTertiary }
                                Item { width: 10; height: 1 }
                                DsIcon { name: "chat_bubble_outline"; size: 15; color: Theme.textTertiary }
                                DsText { text: String(card.modelData.commentCount); size: 13; color: Theme.textTertiary }
                            }
                            DsText {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.timeText
                                size: 12
                                color: Theme.textTertiary
                            }
                        }
                    }
                }
            }
        }
    }
}
