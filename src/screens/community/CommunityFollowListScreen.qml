pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// "/community/follow-list": whom a member follows, or who follows them.
// Rules are CommunityFollowListState's; this file draws.
Item {
    id: page

    property string type: "following"
    property var userId: null
    readonly property CommunityFollowListState listState: listState
    readonly property color accent: "#6B7FD7"

    CommunityFollowListState {
        id: listState
        type: page.type
        userId: page.userId
    }

    CommunityTitleBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: listState.title
        onBack: listState.goBack()
    }

    DsSpinner {
        anchors.centerIn: parent
        visible: listState.loading
        running: visible
        size: 24
    }

    DsEmpty {
        objectName: "followListEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width, 460)
        visible: !listState.loading && listState.empty
        icon: listState.isFollowing ? "people_outline" : "groups"
        title: listState.isFollowing ? "还没有关注任何人" : "还没有粉丝"
        message: listState.isFollowing ? "去推荐页逛逛，点进别人主页就能关注" : "多多发布和互动，会吸引同好来关注你"
    }

    ListView {
        id: list
        objectName: "followList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 760)
        visible: !listState.loading && !listState.empty
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: listState.rows
        delegate: Item {
            id: row
            required property int index
            required property double userId
            required property string nickname
            required property string avatarUrl
            required property bool isSelf
            required property bool following
            required property bool busy
            objectName: "followRow_" + userId
            width: list.width
            height: 70

            DsPress {
                anchors.fill: parent
                pressedScale: 0.99
                tappable: !row.isSelf
                onTap: listState.openRow(row.index)

                Item {
                    width: row.width
                    height: row.height

                    CommunityUserAvatar {
                        id: avatar
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        nickname: row.nickname
                        avatarUrl: row.avatarUrl
                        size: 46
                    }
                    DsText {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: row.isSelf ? 20 : 112
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.nickname
                        size: 15
                        font.weight: Font.Medium
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
            }

            Rectangle {
                objectName: "followPill_" + row.userId
                visible: !row.isSelf
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 76
                height: 32
                radius: 16
                color: row.following ? Theme.bgSecondary : Theme.tint(page.accent, Theme.dark)
                border.width: row.following ? 0.8 : 0
                border.color: Theme.hairline

                DsSpinner {
                    anchors.centerIn: parent
                    visible: row.busy
                    running: visible
                    size: 14
                    color: page.accent
                }
                DsText {
                    anchors.centerIn: parent
                    visible: !row.busy
                    text: row.following ? "已关注" : "关注"
                    size: 13
                    font.weight: Font.Medium
                    color: row.following ? Theme.textSecondary : page.accent
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: listState.toggleFollow(row.userId)
                }
            }

            OHairline {
                anchors.bottom: parent.bottom
                x: 78
                width: parent.width - 98
            }
        }
    }
}
