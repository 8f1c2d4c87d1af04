pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Shell

// "/courses/schedule": the weekly timetable and the tasks and exams tab.
// Rules are CourseScheduleState's; this file draws.
Item {
    id: page

    readonly property CourseScheduleState scheduleState: schedule
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"
    readonly property color success: "#3E9B63"

    CourseScheduleState {
        id: schedule
    }
    Component.onCompleted: schedule.start()

    // ---- app bar and tabs --------------------------------------------------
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
                onActivated: AppRouter.popOrGo("/courses")
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "课程表"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        CourseBarButton {
            objectName: "scheduleAddButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "add_circle_outline"
            tip: schedule.addTip
            onActivated: schedule.addPressed()
        }
    }

    Row {
        id: tabs
        anchors.top: bar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: ["周视图", "作业/考试"]
            delegate: Rectangle {
                id: tabButton
                required property int index
                required property string modelData
                objectName: "scheduleTab_" + index
                width: 120
                height: 36
                radius: 18
                color: schedule.tab === index ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.14) : "transparent"
                DsText {
                    anchors.centerIn: parent
                    text: tabButton.modelData
                    color: schedule.tab === tabButton.index ? page.accent : Theme.textSecondary
                    font.weight: schedule.tab === tabButton.index ? Font.DemiBold : Font.Normal
                }
                TapHandler { onTapped: schedule.tab = tabButton.index }
            }
        }
    }

    DsSpinner {
        anchors.centerIn: parent
        visible: schedule.loading
    }

    // ---- week view ---------------------------------------------------------
    Item {
        id: weekView
        objectName: "weekView"
        visible: !schedule.loading && schedule.tab === 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16

        GlassLite {
            id: strip
            width: parent.width
            height: 76
            radius: 14
            strength: 0.08

            Row {
                anchors.fill: parent
                Repeater {
                    model: schedule.dayNames
                    delegate: Item {
                        id: cell
                        required property int index
                        required property string modelData
                        readonly property bool chosen: schedule.selectedDay === index
                        objectName: "dayCell_" + index
                        width: strip.width / 7
                        height: strip.height

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 10
                            color: cell.chosen ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.12) : "transparent"
                            Rectangle {
                                visible: cell.chosen
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width - 16
                                height: 2
                                color: page.accent
                            }
                        }
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            DsText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: cell.modelData
                                size: 13
                                color: cell.chosen ? page.accent : Theme.textSecondary
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 24
                                height: 24
                                radius: 12
                                color: cell.chosen ? page.accent : "transparent"
                                DsText {
                                    anchors.centerIn: parent
                                    text: String(cell.index + 1)
                                    size: 12
                                    color: cell.chosen ? "white" : Theme.textPrimary
                                }
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 4
                                height: 4
                                radius: 2
                                color: page.accent
                                opacity: !cell.chosen && schedule.daysWithClasses[cell.index] === true ? 1 : 0
                            }
                        }
                        TapHandler { onTapped: schedule.selectedDay = cell.index }
                    }
                }
            }
        }

        Column {
            objectName: "dayEmpty"
            visible: schedule.dayRows.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: strip.height + 80
            spacing: 10
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "event_busy"; size: 44; color: Theme.textQuaternary }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "当天无课程安排"; color: Theme.textSecondary }
        }

        ListView {
            id: dayList
            objectName: "dayList"
            visible: schedule.dayRows.length > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: strip.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: 16
            clip: true
            model: schedule.dayRows
            delegate: Item {
                id: classRow
                required property var modelData
                objectName: "classRow_" + modelData.position
                width: dayList.width
                height: card.height + (modelData.last ? 0 : 16)

                Column {
                    width: 56
                    spacing: 2
                    Rectangle {
                        width: 52
                        height: 22
                        radius: 6
                        color: Qt.rgba(classRow.modelData.color.r, classRow.modelData.color.g, classRow.modelData.color.b, 0.10)
                        DsText { anchors.centerIn: parent; text: classRow.modelData.startTime; size: 12; color: classRow.modelData.color }
                    }
                    DsIcon { x: 18; name: "arrow_downward"; size: 14; color: classRow.modelData.color }
                    DsText { x: 8; text: classRow.modelData.endTime; size: 12; color: classRow.modelData.color }
                    Rectangle { x: 25; width: 2; height: Math.max(0, classRow.height - 70); color: Theme.dividerColor }
                }

                GlassLite {
                    id: card
                    x: 64
                    width: classRow.width - 64
                    height: 96
                    radius: 12
                    strength: 0.08

                    Column {
                        x: 14
                        y: 12
                        width: parent.width - 28
                        spacing: 6
                        Item {
                            width: parent.width
                            height: 24
                            Row {
                                spacing: 8
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    width: positionText.implicitWidth + 14
                                    height: 22
                                    radius: 11
                                    color: Qt.rgba(classRow.modelData.color.r, classRow.modelData.color.g, classRow.modelData.color.b, 0.12)
                                    DsText { id: positionText; anchors.centerIn: parent; text: "第" + classRow.modelData.position + "节"; size: 12; color: classRow.modelData.color }
                                }
                                Row {
                                    visible: classRow.modelData.location.length > 0
                                    spacing: 2
                                    anchors.verticalCenter: parent.verticalCenter
                                    DsIcon { name: "place"; size: 14; color: Theme.textTertiary }
                                    DsText { width: Math.min(implicitWidth, 120); text: classRow.modelData.location; size: 12; color: Theme.textTertiary; elide: Text.ElideRight }
                                }
                            }
                            CourseBarButton {
                                id: moreButton
                                objectName: "classMore_" + classRow.modelData.position
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "more_horiz"
                                tip: "更多"
                                onActivated: rowMenu.open()
                                Menu {
                                    id: rowMenu
                                    y: moreButton.height
                                    MenuItem { text: "编辑课程"; onTriggered: schedule.editCourse(classRow.modelData.courseId) }
                                    MenuItem { text: "删除课程"; palette.windowText: page.danger; onTriggered: schedule.deleteCourse(classRow.modelData.courseId) }
                                }
                            }
                        }
                        DsText { width: parent.width; text: classRow.modelData.name; size: 16; font.weight: Font.DemiBold; elide: Text.ElideRight }
                        Row {
                            visible: classRow.modelData.teacher.length > 0
                            spacing: 4
                            DsIcon { name: "person"; size: 14; color: Theme.textTertiary }
                            DsText { text: classRow.modelData.teacher; size: 13; color: Theme.textSecondary }
                        }
                    }
                    TapHandler {
                        onLongPressed: schedule.showActions(classRow.modelData.courseId)
                    }
                }
            }
        }
    }

    // ---- tasks and exams -----------------------------------------------------
    Item {
        id: secondTab
        objectName: "tasksExamsView"
        visible: !schedule.loading && schedule.tab === 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16

        property int inner: 0
        onVisibleChanged: if (visible) inner = 0

        Row {
            id: innerTabs
            spacing: 20
            Repeater {
                model: ["待完成任务", "即将到来的考试"]
                delegate: DsText {
                    id: innerTab
                    required property int index
                    required property string modelData
                    objectName: "innerTab_" + index
                    text: modelData
                    size: 15
                    color: secondTab.inner === index ? page.accent : Theme.textTertiary
                    font.weight: secondTab.inner === index ? Font.DemiBold : Font.Normal
                    TapHandler { onTapped: secondTab.inner = innerTab.index }
                }
            }
        }

        ListView {
            objectName: "taskList"
            visible: secondTab.inner === 0
            anchors.fill: parent
            anchors.topMargin: innerTabs.height + 14
            spacing: 10
            clip: true
            model: schedule.tasks
            delegate: GlassLite {
                id: taskRow
                required property var modelData
                width: ListView.view.width
                height: 60
                radius: 12
                strength: 0.08
                DsIcon {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: taskRow.modelData.done ? "check_circle" : "radio_button_unchecked"
                    size: 22
                    color: taskRow.modelData.done ? page.success : Theme.textQuaternary
                }
                Column {
                    x: 48
                    anchors.verticalCenter: parent.verticalCenter
                    DsText { text: taskRow.modelData.title; font.strikeout: taskRow.modelData.done }
                    DsText { visible: taskRow.modelData.minutesText.length > 0; text: taskRow.modelData.minutesText; size: 12; color: Theme.textTertiary }
                }
            }
        }
        Column {
            visible: secondTab.inner === 0 && schedule.tasks.length === 0
            anchors.centerIn: parent
            spacing: 8
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "task_alt"; size: 40; color: Theme.textQuaternary }
            DsText { text: "暂无待完成任务"; color: Theme.textSecondary }
        }

        ListView {
            objectName: "examList"
            visible: secondTab.inner === 1
            anchors.fill: parent
            anchors.topMargin: innerTabs.height + 14
            spacing: 10
            clip: true
            model: schedule.exams
            delegate: GlassLite {
                id: examRow
                required property var modelData
                readonly property color tone: modelData.urgent ? page.danger : page.accent
                width: ListView.view.width
                height: 72
                radius: 12
                strength: 0.08
                Rectangle {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 12
                    color: Qt.rgba(examRow.tone.r, examRow.tone.g, examRow.tone.b, 0.10)
                    Column {
                        anchors.centerIn: parent
                        DsText { anchors.horizontalCenter: parent.horizontalCenter; text: examRow.modelData.badge; size: 16; font.weight: Font.DemiBold; color: examRow.tone }
                        DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "天"; size: 11; color: examRow.tone }
                    }
                }
                Column {
                    x: 74
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    DsText { text: examRow.modelData.name; font.weight: Font.DemiBold }
                    DsText { text: examRow.modelData.examDate; size: 12; color: Theme.textTertiary }
                }
            }
        }
        Column {
            visible: secondTab.inner === 1 && schedule.exams.length === 0
            anchors.centerIn: parent
            spacing: 8
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "event"; size: 40; color: Theme.textQuaternary }
            DsText { text: "暂无即将到来的考试"; color: Theme.textSecondary }
        }
    }
}
