pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Exam
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// The exam form inside the sheet layer: add an exam, or edit the one given.
// Every rule is ExamFormState's; this file draws.
Item {
    id: sheetView
    objectName: "examFormSheet"

    required property SheetRequest sheet
    property examModel exam
    property bool editing: false

    readonly property ExamFormState formState: form
    readonly property color accent: "#6B7FD7"

    implicitHeight: 760

    ExamFormState {
        id: form
        exam: sheetView.exam
        editing: sheetView.editing
        sheet: sheetView.sheet
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.surfaceElevated : "#F7F4F1"
        radius: 28
    }

    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 36
        height: 5
        radius: 2.5
        color: Theme.dividerColor
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: 26
        anchors.bottomMargin: 16
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 24
            width: scroller.width - 48
            spacing: 12

            DsText {
                objectName: "examFormTitle"
                text: form.title
                size: 20
                font.weight: Font.DemiBold
            }
            ExamFormField {
                objectName: "examNameField"
                width: parent.width
                label: "考试名称 *"
                icon: "edit_note"
                text: form.name
                onEdited: (t) => form.name = t
            }
            ExamFormField {
                objectName: "examDateField"
                width: parent.width
                label: "考试日期 *"
                icon: "calendar_today"
                text: form.date
                readOnly: true
                onClicked: datePicker.openAt(form.dateOpenKey())
            }
            Row {
                width: parent.width
                spacing: 12
                ExamFormField {
                    objectName: "examTimeField"
                    width: (parent.width - 12) / 2
                    label: "开始时间"
                    icon: "schedule"
                    text: form.time
                    readOnly: true
                    onClicked: {
                        const m = form.timeOpenMinutes()
                        startPicker.openAt(Math.floor(m / 60), m % 60)
                    }
                }
                ExamFormField {
                    objectName: "examEndTimeField"
                    width: (parent.width - 12) / 2
                    label: "结束时间"
                    icon: "schedule"
                    text: form.endTime
                    readOnly: true
                    onClicked: {
                        const m = form.endTimeOpenMinutes()
                        endPicker.openAt(Math.floor(m / 60), m % 60)
                    }
                }
            }
            ExamFormField {
                objectName: "examLocationField"
                width: parent.width
                label: "考试地点"
                icon: "location_on"
                text: form.location
                onEdited: (t) => form.location = t
            }

            Column {
                width: parent.width
                spacing: 8
                DsText {
                    text: "考试类型"
                    size: 13
                    color: Theme.textSecondary
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ExamLabels.typeChips()
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            readonly property bool chosen: form.examType === modelData.code
                            objectName: "examTypeChip_" + modelData.code
                            width: chipText.implicitWidth + 28
                            height: 32
                            radius: 16
                            color: chosen ? sheetView.accent : Theme.inputBg
                            border.width: chosen ? 0 : 1
                            border.color: Theme.cardBorderColor
                            DsText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData.label
                                size: 13
                                color: chip.chosen ? "white" : Theme.textPrimary
                            }
                            TapHandler { onTapped: form.examType = chip.modelData.code }
                        }
                    }
                }
            }

            ExamFormField {
                objectName: "examCategoryField"
                width: parent.width
                label: "考试分类"
                icon: "category"
                text: form.category
                onEdited: (t) => form.category = t
            }
            ExamFormField {
                objectName: "examTargetField"
                width: parent.width
                label: "目标分数"
                icon: "flag"
                text: form.targetScore
                onEdited: (t) => form.targetScore = t
            }
            ExamFormField {
                objectName: "examNotesField"
                width: parent.width
                label: "备注"
                icon: "notes"
                maxLines: 3
                text: form.notes
                onEdited: (t) => form.notes = t
            }
            DsButton {
                objectName: "examSaveButton"
                width: parent.width
                height: 48
                expand: true
                label: "保存"
                loading: form.saving
                onPressed: form.save()
            }
        }
    }

    DatePicker {
        id: datePicker
        firstKey: form.firstDayKey
        lastKey: form.lastDayKey
        onPicked: (y, m, d) => form.pickDate(y, m, d)
    }
    TimePicker {
        id: startPicker
        objectName: "examStartPicker"
        onPicked: (h, m) => form.pickTime(h, m)
    }
    TimePicker {
        id: endPicker
        objectName: "examEndPicker"
        onPicked: (h, m) => form.pickEndTime(h, m)
    }
}
