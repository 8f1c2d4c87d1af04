pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// "/tasks": today's, this week's or all study tasks, split into open and
// done, with a course filter, the add dialog and the date chip. Every rule
// is TaskListController's; this file draws.
Item {
    id: page

    readonly property TaskListController listState: ctl

    TaskListController {
        id: ctl
    }
    Component.onCompleted: ctl.start()

    // ---- controls ----------------------------------------------------------------
    Row {
        id: controls
        objectName: "taskControls"
        x: 20
        y: 18
        spacing: 10

        CapsuleChip {
            objectName: "backChip"
            visible: ctl.canGoBack
            icon: "arrow_back"
            anchors.verticalCenter: parent.verticalCenter
            onTap: ctl.goBack()
        }
        CapsuleSegmented {
            objectName: "scopeSegments"
            width: 240
            items: ctl.scopeLabels
            selectedIndex: ctl.scope
            onChanged: index => ctl.setScope(index)
        }
        CapsuleChip {
            objectName: "addChip"
            icon: "add"
            anchors.verticalCenter: parent.verticalCenter
            onTap: ctl.openAddDialog()
        }
    }

    Flow {
        id: chips
        objectName: "taskChips"
        x: 20
        y: controls.y + controls.height + 12
        width: parent.width - 40
        spacing: 8

        CapsuleChip {
            objectName: "dateChip"
            icon: "calendar_today"
            label: ctl.dateText
            onTap: ctl.openDatePicker()
        }
        CapsuleChip {
            objectName: "allCoursesChip"
            label: "全部"
            selected: !ctl.filtered
            onTap: ctl.clearCourseFilter()
        }
        Repeater {
            model: ctl.courseNames
            CapsuleChip {
                required property string modelData
                required property int index
                objectName: "courseChip_" + index
                label: modelData
                selected: ctl.filtered && ctl.courseFilter === modelData
                onTap: ctl.selectCourse(modelData)
            }
        }
    }

    // ---- list ----------------------------------------------------------------------
    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        y: chips.y + chips.height + 12
        height: parent.height - y

        DsSpinner {
            objectName: "rangeSpinner"
            visible: ctl.rangeLoading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: 48
        }

        // No task to show.
        Column {
            objectName: "taskEmptyState"
            visible: !ctl.rangeLoading && ctl.empty
            anchors.horizontalCenter: parent.horizontalCenter
            y: 64
            width: Math.min(parent.width - 48, 420)
            spacing: 10

            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "auto_awesome"; size: 40; color: Theme.accentColor }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "今天还没有任务"
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "让阿澄按目标安排，也可以手动添加"
                color: Theme.textSecondary
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                topPadding: 6
                CapsuleChip { objectName: "askAchengChip"; label: "让阿澄安排"; icon: "auto_awesome"; selected: true; onTap: ctl.askAcheng() }
                CapsuleChip { objectName: "manualAddChip"; label: "手动添加任务"; icon: "add"; onTap: ctl.openAddDialog() }
            }
        }

        BoundListView {
            id: list
            objectName: "taskList"
            visible: !ctl.rangeLoading && !ctl.empty
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            clip: true
            model: ctl.rows
            cacheBuffer: 400
            reuseItems: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    ctl.refresh()
            }

            section.property: "section"
            section.delegate: Qt.createComponent("TaskSectionHeading.qml", Component.PreferSynchronous, list)
            sectionSource: ctl

            delegate: TaskRow {
                controller: ctl
                width: list.width
            }
        }

        DsSpinner {
            visible: ctl.refreshing && !ctl.rangeLoading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
        }
    }

    TaskAddDialog {
        controller: ctl
    }

    TaskDatePicker {
        controller: ctl
    }
}
