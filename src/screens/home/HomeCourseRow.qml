pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Loading as Loading
import Brenmoor.Core
import Brenmoor.Kit

// The course row: a header with the number of courses, then the courses as
// a horizontally scrolling row of cards; while the first load runs,
// placeholders; without courses an empty state, after a failed load the
// failure with "重试".
Column {
    id: block

    required property HomeController home
    property bool wide: true

    width: parent ? parent.width : 0
    spacing: 12

    Item {
        width: parent.width
        height: 24

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "book"
                size: 18
                color: Theme.accentColor
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "我的课程"
                size: 16
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
        }
        Rectangle {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: countText.implicitWidth + 16
            height: 22
            radius: 11
            color: Theme.tint(Theme.accentColor, Theme.dark)

            DsText {
                id: countText
                objectName: "homeCourseCount"
                anchors.centerIn: parent
                text: block.home.courseCountText
                size: 11
                font.weight: Font.DemiBold
                color: Theme.accentColor
            }
        }
    }

    // Placeholders while the list is empty and still loading.
    Row {
        objectName: "homeCourseSkeletons"
        visible: block.home.courses.length === 0 && block.home.coursesLoading
        spacing: 14

        Repeater {
            model: 3

            Rectangle {
                id: ghost
                required property int index
                readonly property real base: 0.15 * ghost.index
                width: 155
                height: 155
                radius: 16
                color: Theme.withOpacity(Theme.cardColor, 0.6)

                Loading.ShimmerBox {
                    x: 16
                    y: 16
                    width: 100
                    height: 16
                    radius: 4
                    controller: block.home.shimmerController
                    phase: ghost.base
                }
                Loading.ShimmerBox {
                    x: 16
                    y: 40
                    width: 60
                    height: 12
                    radius: 4
                    controller: block.home.shimmerController
                    phase: ghost.base + 0.1
                }
                Loading.ShimmerBox {
                    x: 16
                    y: 113
                    width: 123
                    height: 6
                    radius: 3
                    controller: block.home.shimmerController
                    phase: ghost.base + 0.2
                }
                Loading.ShimmerBox {
                    x: 16
                    y: 127
                    width: 30
                    height: 10
                    radius: 4
                    controller: block.home.shimmerController
                    phase: ghost.base + 0.25
                }
            }
        }
    }

    // No course, or a load that failed: one card in the row's place.
    Rectangle {
        objectName: block.home.coursesFailed ? "homeCourseError" : "homeCourseEmpty"
        visible: block.home.courses.length === 0 && !block.home.coursesLoading
        width: parent.width
        height: 155
        radius: 16
        color: Theme.withOpacity(Theme.cardColor, 0.6)

        Column {
            anchors.centerIn: parent
            spacing: 10

            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: block.home.coursesFailed ? "cloud_off" : "menu_book"
                size: 28
                color: Theme.withOpacity(Theme.accentColor, 0.7)
            }
            DsText {
                objectName: "homeCourseStateText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: block.home.coursesFailed ? "课程加载失败" : "还没有课程"
                size: 13
                color: Theme.textSecondary
            }
            DsButton {
                objectName: block.home.coursesFailed ? "homeCourseRetry" : "homeCourseAdd"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "secondary"
                label: block.home.coursesFailed ? "重试" : "去添加课程"
                onPressed: block.home.coursesFailed ? block.home.retryCourses() : block.home.push("/courses")
            }
        }
    }

    ListView {
        objectName: "homeCourseList"
        visible: block.home.courses.length > 0
        width: parent.width
        height: 155
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.home.courses

        delegate: HomeCourseCard {
            required property var modelData
            course: modelData
            home: block.home
            width: block.wide ? 240 : 155
        }
    }
}
