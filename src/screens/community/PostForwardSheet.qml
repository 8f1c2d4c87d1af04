pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// "转发给搭子": the buddies of the signed-in user, one row each; a tap
// forwards the post to that buddy. Rules are ForwardSheetController's.
Item {
    id: sheetView

    property SheetRequest sheet: null
    property string author
    property string content
    property var imageUrl: null
    property double postId
    property string tag
    property var videoUrl: null

    readonly property ForwardSheetController controller: ctl
    readonly property color accent: "#6B7FD7"
    readonly property real bodyHeight: ctl.loading || ctl.buddies.length === 0 ? 96 : list.contentHeight

    implicitHeight: Math.min(Window.height * 0.65, 14 + 4 + 14 + title.implicitHeight + 14 + bodyHeight + 24)

    ForwardSheetController {
        id: ctl
        sheet: sheetView.sheet
        author: sheetView.author
        content: sheetView.content
        imageUrl: sheetView.imageUrl
        postId: sheetView.postId
        tag: sheetView.tag
        videoUrl: sheetView.videoUrl
    }

    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }
    DsText {
        id: title
        anchors.horizontalCenter: parent.horizontalCenter
        y: handle.y + handle.height + 14
        text: "转发给搭子"
        size: 17
        font.weight: Font.DemiBold
    }

    Item {
        id: body
        anchors.top: title.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24

        DsSpinner {
            anchors.centerIn: parent
            visible: ctl.loading
            running: visible
            size: 22
        }
        DsText {
            objectName: "forwardEmptyText"
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: !ctl.loading && ctl.buddies.length === 0
            text: ctl.loadError !== "" ? ctl.loadError : "还没有搭子，先去「搭子」页添加一个吧"
            color: Theme.textSecondary
        }
        ListView {
            id: list
            objectName: "forwardList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: !ctl.loading && ctl.buddies.length > 0
            clip: true
            spacing: 4
            model: ctl.buddies
            delegate: DsPress {
                id: row
                required property forwardBuddyRow modelData
                required property int index
                objectName: "forwardRow_" + modelData.partnerId
                width: list.width
                height: Math.max(56, rowContent.implicitHeight + 14)
                pressedScale: 0.98
                onTap: ctl.choose(row.index)

                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: Theme.bgSecondary
                }
                Item {
                    id: rowContent
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    implicitHeight: 42

                    Item {
                        id: avatar
                        anchors.verticalCenter: parent.verticalCenter
                        width: 42
                        height: 42
                        Rectangle {
                            anchors.fill: parent
                            radius: 21
                            color: Theme.tint(sheetView.accent, Theme.dark)
                            DsText {
                                anchors.centerIn: parent
                                text: row.modelData.letter
                                size: 17
                                font.weight: Font.DemiBold
                                color: sheetView.accent
                            }
                        }
                        CommunityUserAvatar {
                            anchors.fill: parent
                            visible: row.modelData.avatarUrl !== "" && !showsInitial
                            nickname: row.modelData.name
                            avatarUrl: row.modelData.avatarUrl
                            size: 42
                        }
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: chip.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText {
                            width: parent.width
                            text: row.modelData.name
                            size: 15
                            font.weight: Font.Medium
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        DsText {
                            width: parent.width
                            visible: row.modelData.hasSecondLine
                            text: row.modelData.secondLine
                            size: 12
                            color: Theme.textSecondary
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                    DsChip {
                        id: chip
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        label: "发送"
                        color: sheetView.accent
                    }
                }
            }
        }
    }
}
