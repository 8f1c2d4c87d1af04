pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// "/courses/videos/:id": a course's videos on the outside video site, the
// two platform cards, the sign-in banner and the resume offer. Rules are
// CourseVideosScreenState's; this file draws.
Item {
    id: page

    property double courseId
    property string courseName
    readonly property CourseVideosScreenState videosState: videos
    readonly property color pink: "#FB7299"
    readonly property color blue: "#3D6DD1"

    CourseVideosScreenState {
        id: videos
        courseName: page.courseName
        courseId: page.courseId
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            CourseBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: videos.goBack()
            }
            DsText {
                objectName: "videosTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "视频课"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    DsSpinner {
        objectName: "videosSpinner"
        anchors.centerIn: parent
        visible: videos.loading
    }

    // Only the rows in sight (and a screen's worth around them) are made:
    // the cards, the banner and the heading ride along as the header.
    BoundListView {
        id: scroller
        objectName: "videosBody"
        visible: !videos.loading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        readonly property real columnX: Math.max(16, (width - columnWidth) / 2)
        readonly property real columnWidth: Math.min(width - 32, 820)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 16
        cacheBuffer: 600
        model: videos.videos

        headerContent: Column {
            id: column
            x: scroller.columnX
            width: scroller.columnWidth
            topPadding: 8
            bottomPadding: 16
            spacing: 16

            Row {
                width: column.width
                spacing: 12
                VideoPlatformCard {
                    objectName: "moocCard"
                    width: (column.width - 12) / 2
                    tint: page.blue
                    icon: "play_circle"
                    title: "中国大学 MOOC"
                    subtitle: "名校公开课 · 系统学习"
                    onActivated: videos.openMooc()
                }
                VideoPlatformCard {
                    objectName: "searchCard"
                    width: (column.width - 12) / 2
                    tint: page.pink
                    icon: "play_arrow"
                    title: "B 站搜索"
                    subtitle: "全网精选讲解视频"
                    onActivated: videos.openSearch()
                }
            }

            // The sign-in banner.
            Rectangle {
                objectName: "loginBanner"
                width: column.width
                height: 48
                radius: 12
                color: Qt.rgba(page.pink.r, page.pink.g, page.pink.b, 0.10)
                border.color: Qt.rgba(page.pink.r, page.pink.g, page.pink.b, 0.25)
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    DsIcon { name: "auto_awesome"; size: 18; color: page.pink; anchors.verticalCenter: parent.verticalCenter }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "登录 B 站账号可解锁 1080P 高清（仅保存在本机）"
                        color: page.pink
                        size: 13
                    }
                }
                DsIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 18
                    color: page.pink
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: videos.openLogin()
                }
            }

            DsText {
                objectName: "videosHeading"
                width: column.width
                text: videos.heading
                size: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }

        delegate: Item {
            id: slot
            required property courseVideo modelData
            required property int index
            width: scroller.width
            height: row.height
            VideoRow {
                id: row
                objectName: "videoRow_" + slot.index
                x: scroller.columnX
                width: scroller.columnWidth
                video: slot.modelData
                onActivated: videos.openVideo(slot.index)
            }
        }

        footerContent: Item {
            width: scroller.width
            height: (empty.visible ? empty.height : 0) + 40
            Rectangle {
                id: empty
                objectName: "noVideos"
                visible: videos.videos.length === 0
                x: scroller.columnX
                width: scroller.columnWidth
                height: 72
                radius: 14
                color: Theme.cardColor
                DsText {
                    anchors.centerIn: parent
                    width: parent.width - 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "暂未搜到相关视频，点上方卡片直接去 B 站搜索"
                    color: Theme.textSecondary
                    size: 13
                }
            }
        }
    }
}
