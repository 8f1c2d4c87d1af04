pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Shell

// "/courses/create" and "/courses/:id/edit": the course form. Rules are
// CourseFormState's; this file draws.
Item {
    id: page

    property var course
    // The id of the address; the course is loaded by it when none is given.
    property real courseId: 0
    readonly property CourseFormState formState: form
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    CourseFormState {
        id: form
        course: page.course === undefined ? null : page.course
        courseId: page.course ? 0 : page.courseId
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
                onActivated: AppRouter.pop()
            }
            DsText {
                objectName: "courseFormTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: form.title
                size: 20
                font.weight: Font.DemiBold
            }
        }
        CourseBarButton {
            objectName: "deleteCourseButton"
            visible: form.editing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "delete_outline"
            tip: "删除课程"
            tint: page.danger
            onActivated: form.deleteCourse()
        }
    }

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 32, 720)
            spacing: 14

            DsText { text: "基本信息"; size: 15; font.weight: Font.DemiBold; color: Theme.textSecondary }
            CourseFormField {
                objectName: "nameField"
                width: column.width
                label: "课程名称 *"
                icon: "menu_book"
                text: form.name
                error: form.nameError
                onEdited: (value) => form.name = value
            }
            CourseFormField {
                objectName: "teacherField"
                width: column.width
                label: "授课教师"
                icon: "person"
                text: form.teacher
                onEdited: (value) => form.teacher = value
            }
            Row {
                spacing: 12
                CourseFormField {
                    objectName: "creditField"
                    width: (column.width - 12) / 2
                    label: "学分"
                    icon: "star"
                    text: form.credit
                    onEdited: (value) => form.credit = value
                }
                CourseFormField {
                    objectName: "semesterField"
                    width: (column.width - 12) / 2
                    label: "学期"
                    icon: "calendar_today"
                    text: form.semester
                    onEdited: (value) => form.semester = value
                }
            }

            DsText { text: "课程颜色"; size: 15; font.weight: Font.DemiBold; color: Theme.textSecondary }
            Flow {
                width: column.width
                spacing: 14
                Repeater {
                    model: form.palette
                    delegate: Item {
                        id: swatch
                        required property string modelData
                        readonly property bool chosen: form.selectedColor === modelData
                        objectName: "swatch_" + modelData
                        width: 40
                        height: 40

                        Rectangle {
                            anchors.centerIn: parent
                            width: 52
                            height: 52
                            radius: 26
                            visible: swatch.chosen
                            color: Qt.rgba(form.colorOf(swatch.modelData).r, form.colorOf(swatch.modelData).g,
                                           form.colorOf(swatch.modelData).b, 0.4)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            color: form.colorOf(swatch.modelData)
                            border.width: swatch.chosen ? 3 : 0
                            border.color: "white"
                            DsIcon {
                                anchors.centerIn: parent
                                visible: swatch.chosen
                                name: "check"
                                size: 20
                                color: "white"
                            }
                        }
                        TapHandler { onTapped: form.selectedColor = swatch.modelData }
                    }
                }
            }

            DsText { text: "课程描述"; size: 15; font.weight: Font.DemiBold; color: Theme.textSecondary }
            CourseFormField {
                objectName: "descriptionField"
                width: column.width
                label: "简要描述课程内容"
                icon: "description"
                maxLines: 4
                text: form.description
                onEdited: (value) => form.description = value
            }

            DsText { text: "课程安排"; size: 15; font.weight: Font.DemiBold; color: Theme.textSecondary }
            Repeater {
                model: form.schedules
                delegate: GlassLite {
                    id: rowCard
                    required property int index
                    required property int dayIndex
                    required property string startTime
                    required property string endTime
                    required property string location

                    objectName: "scheduleCard_" + index
                    width: column.width
                    // As tall as what it holds, the location field included.
                    height: rowColumn.implicitHeight + 28
                    radius: 12
                    strength: 0.08

                    Column {
                        id: rowColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10

                        Item {
                            width: parent.width
                            height: 24
                            DsText { anchors.verticalCenter: parent.verticalCenter; text: "上课时间"; size: 14; font.weight: Font.DemiBold }
                            CourseBarButton {
                                objectName: "removeSchedule_" + rowCard.index
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "clear"
                                tip: "删除"
                                tint: page.danger
                                onActivated: form.removeSchedule(rowCard.index)
                            }
                        }
                        Row {
                            spacing: 10
                            // As wide as its text and its chevron need.
                            DsSelect {
                                id: dayBox
                                objectName: "dayBox_" + rowCard.index
                                model: form.dayNames
                                currentIndex: rowCard.dayIndex
                                displayText: "星期 " + currentText
                                onActivated: (i) => form.setDay(rowCard.index, i + 1)
                            }
                            CourseFormField {
                                objectName: "startField_" + rowCard.index
                                width: (rowColumn.width - dayBox.width - 20) / 2
                                label: "开始"
                                icon: "schedule"
                                readOnly: true
                                text: rowCard.startTime
                                onClicked: picker.pick(rowCard.index, true, rowCard.startTime)
                            }
                            CourseFormField {
                                objectName: "endField_" + rowCard.index
                                width: (rowColumn.width - dayBox.width - 20) / 2
                                label: "结束"
                                icon: "schedule"
                                readOnly: true
                                text: rowCard.endTime
                                onClicked: picker.pick(rowCard.index, false, rowCard.endTime)
                            }
                        }
                        CourseFormField {
                            objectName: "locationField_" + rowCard.index
                            width: parent.width
                            label: "教室地点"
                            icon: "place"
                            text: rowCard.location
                            onEdited: (value) => form.setLocation(rowCard.index, value)
                        }
                    }
                }
            }
            Rectangle {
                objectName: "addScheduleButton"
                width: column.width
                height: 44
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: page.accent
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    DsIcon { name: "add"; size: 18; color: page.accent; anchors.verticalCenter: parent.verticalCenter }
                    DsText { text: "添加上课时间"; color: page.accent; anchors.verticalCenter: parent.verticalCenter }
                }
                TapHandler { onTapped: form.addSchedule() }
            }

            Item { width: 1; height: 6 }
            Rectangle {
                id: saveButton
                objectName: "saveButton"
                width: column.width
                height: 50
                radius: 14
                color: page.accent
                opacity: form.saving ? 0.7 : 1
                DsText {
                    anchors.centerIn: parent
                    visible: !form.saving
                    text: form.saveLabel
                    color: "white"
                    size: 16
                    font.weight: Font.DemiBold
                }
                DsSpinner { anchors.centerIn: parent; visible: form.saving; color: "white"; size: 20 }
                TapHandler {
                    enabled: !form.saving
                    onTapped: form.save()
                }
            }
        }
    }

    TimePicker {
        id: picker
        objectName: "coursePicker"
        property int row: -1
        property bool start: true
        function pick(r: int, isStart: bool, text: string): void {
            picker.row = r
            picker.start = isStart
            picker.openAt(form.pickerHour(text), form.pickerMinute(text))
        }
        onPicked: (h, m) => {
            const text = form.formatTime(h, m)
            if (picker.start)
                form.setStart(picker.row, text)
            else
                form.setEnd(picker.row, text)
        }
    }
}
