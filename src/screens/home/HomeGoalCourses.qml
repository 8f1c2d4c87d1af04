pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The goal courses of the narrow layout: one row per goal subject with its
// progress; a tap opens the goal course library. Its holder is read from
// the moment the group is shown.
GlassSurface {
    id: group

    required property HomeController home
    readonly property bool showRows: !group.home.goalLoading && !group.home.goalFailed
                                     && group.home.goalRows.length > 0

    objectName: "homeGoalCourses"
    width: parent ? parent.width : 0
    height: implicitHeight
    radius: 18
    padding: 16
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Component.onCompleted: group.home.watchGoalCourses()

    Column {
        id: content
        width: parent.width

        DsText {
            objectName: "homeGoalStatus"
            visible: !group.showRows
            width: parent.width
            text: group.home.goalLoading ? "正在读取目标课程库进度…"
                                         : (group.home.goalFailed ? "目标课程库进度暂不可用"
                                                                  : "还没有目标课程，去课程库添加")
            size: 13
            color: Theme.textSecondary
        }

        Repeater {
            model: group.showRows ? group.home.goalRows : []

            Column {
                id: goalRow
                required property var modelData
                required property int index
                width: content.width

                OHairline {
                    visible: goalRow.index > 0
                    width: parent.width
                }
                Item {
                    width: parent.width
                    height: 52

                    Column {
                        anchors.left: parent.left
                        anchors.right: counts.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DsText {
                            width: parent.width
                            text: goalRow.modelData.name
                            size: 14
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        TintBar {
                            width: parent.width
                            height: 4
                            value: goalRow.modelData.fraction
                        }
                    }
                    Row {
                        id: counts
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: goalRow.modelData.countText
                            size: 13
                            color: Theme.textSecondary
                        }
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 12
                            color: Theme.textTertiary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: group.home.push("/goal-library")
                    }
                }
            }
        }
    }
}
