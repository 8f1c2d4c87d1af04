import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// "新建任务": title, priority and estimated minutes. Opens and closes with
// the controller's `addDialogOpen`; a tap outside closes it.
Popup {
    id: dialog
    objectName: "addTaskDialog"

    required property TaskListController controller
    // The minutes field's value after each edit: a whole number or null.
    property var minutes: 30

    anchors.centerIn: parent
    width: 380
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    // Follows the controller's flag: it opens and closes the popup.
    readonly property bool wanted: dialog.controller.addDialogOpen
    onWantedChanged: {
        if (dialog.wanted)
            dialog.open()
        else
            dialog.close()
    }
    onAboutToShow: {
        titleField.text = ""
        priorityBox.currentIndex = 1
        minutesField.text = "30"
        dialog.minutes = 30
    }
    onOpened: titleField.forceActiveFocus()
    onClosed: dialog.controller.closeAddDialog()

    background: Rectangle {
        radius: 20
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor
    }

    Column {
        width: dialog.availableWidth
        spacing: 14

        DsText { text: "新建任务"; size: 18; font.weight: Font.DemiBold }

        Column {
            width: parent.width
            spacing: 6
            DsText { text: "任务标题"; size: 12; color: Theme.textSecondary }
            DsTextField {
                id: titleField
                objectName: "taskTitleField"
                width: parent.width
                placeholderText: "输入任务内容"
                onAccepted: createButton.pressed()
            }
        }

        Column {
            width: parent.width
            spacing: 6
            DsText { text: "优先级"; size: 12; color: Theme.textSecondary }
            DsSelect {
                id: priorityBox
                objectName: "priorityBox"
                width: parent.width
                model: dialog.controller.priorityLabels
                currentIndex: 1
            }
        }

        Column {
            width: parent.width
            spacing: 6
            DsText { text: "预计时长(分钟)"; size: 12; color: Theme.textSecondary }
            DsTextField {
                id: minutesField
                objectName: "minutesField"
                width: parent.width
                text: "30"
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: dialog.minutes = dialog.controller.minutesValue(text)
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 10
            DsButton {
                objectName: "cancelAddButton"
                label: "取消"
                variant: "ghost"
                onPressed: dialog.controller.closeAddDialog()
            }
            DsButton {
                id: createButton
                objectName: "createTaskButton"
                label: "创建"
                onPressed: dialog.controller.create(titleField.text, priorityBox.currentIndex, dialog.minutes)
            }
        }
    }
}
