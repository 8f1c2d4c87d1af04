import QtQuick
import Brenmoor.Plan
import Brenmoor.Kit

// The generation sheet over the study-plan page: goal, dates and daily
// minutes, and "生成计划". A tap on the barrier closes it and sends nothing.
Item {
    id: sheet

    property StudyPlanController controller: null

    Rectangle {
        objectName: "planSheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        // A MouseArea, not a TapHandler: handlers beneath still see presses that
        // an item above has taken.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.controller.closeSheet()
        }
    }

    BrenSheet {
        id: surface
        objectName: "planGenerateSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Math.max(12, (parent.width - 640) / 2)
        anchors.rightMargin: anchors.leftMargin
        height: form.implicitHeight + 48

        // Presses on the sheet stay on the sheet.
        MouseArea {
            width: surface.width
            height: surface.height
        }

        Column {
            id: form
            x: 24
            y: 24
            width: surface.width - 48
            spacing: 16

            DsText {
                text: "AI生成学习计划"
                size: 20
                font.weight: Font.DemiBold
            }
            PlanField {
                objectName: "planGoalField"
                width: form.width
                label: "学习目标"
                text: sheet.controller.sheetGoal
                onEdited: (value) => { sheet.controller.sheetGoal = value }
            }
            Row {
                width: form.width
                spacing: 12
                PlanField {
                    objectName: "planStartField"
                    width: (form.width - 12) / 2
                    label: "开始日期"
                    text: sheet.controller.sheetStartDate
                    onEdited: (value) => { sheet.controller.sheetStartDate = value }
                }
                PlanField {
                    objectName: "planEndField"
                    width: (form.width - 12) / 2
                    label: "结束日期"
                    text: sheet.controller.sheetEndDate
                    onEdited: (value) => { sheet.controller.sheetEndDate = value }
                }
            }
            PlanField {
                objectName: "planMinutesField"
                width: form.width
                label: "每日可用时间(分钟)"
                numeric: true
                text: sheet.controller.sheetMinutes
                onEdited: (value) => { sheet.controller.sheetMinutes = value }
            }
            DsButton {
                objectName: "planSubmitButton"
                width: form.width
                expand: true
                label: "生成计划"
                onPressed: sheet.controller.submitSheet()
            }
        }
    }
}
