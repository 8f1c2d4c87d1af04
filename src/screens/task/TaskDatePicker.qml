pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// The date chip's picker: one month at a time between the controller's
// first and last dates. A pick hands the date to the controller; a tap
// outside cancels.
Popup {
    id: picker
    objectName: "taskDatePicker"

    required property TaskListController controller
    // The month shown, as year * 12 + month - 1.
    property int monthKey: 0
    readonly property int month: monthKey % 12
    readonly property int year: Math.floor(monthKey / 12)
    readonly property bool canGoBack: monthKey > picker.controller.firstMonthKey
    readonly property bool canGoOn: monthKey < picker.controller.lastMonthKey

    anchors.centerIn: parent
    width: 340
    modal: true
    padding: 18
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    // Follows the controller's flag: it opens and closes the popup.
    readonly property bool wanted: picker.controller.datePickerOpen
    onWantedChanged: {
        if (picker.wanted)
            picker.open()
        else
            picker.close()
    }
    onAboutToShow: picker.monthKey = picker.controller.selectedYear * 12 + picker.controller.selectedMonth - 1
    onClosed: {
        if (picker.controller.datePickerOpen)
            picker.controller.cancelDatePicker()
    }

    background: Rectangle {
        radius: 18
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor
    }

    Column {
        width: picker.availableWidth
        spacing: 10

        Item {
            width: parent.width
            height: 32
            CapsuleChip {
                objectName: "previousMonth"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron_left"
                opacity: picker.canGoBack ? 1 : 0.3
                onTap: if (picker.canGoBack) picker.monthKey -= 1
            }
            DsText {
                anchors.centerIn: parent
                text: picker.year + " 年 " + (picker.month + 1) + " 月"
                font.weight: Font.DemiBold
            }
            CapsuleChip {
                objectName: "nextMonth"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron_right"
                opacity: picker.canGoOn ? 1 : 0.3
                onTap: if (picker.canGoOn) picker.monthKey += 1
            }
        }

        WeekdayRow {
            width: parent.width
        }

        MonthDayGrid {
            objectName: "monthGrid"
            width: parent.width
            month: picker.month
            year: picker.year
            firstKey: picker.controller.firstDayKey
            lastKey: picker.controller.lastDayKey
            chosenKey: picker.controller.selectedDayKey
            onDayTapped: (year, month, day) => picker.controller.pickDay(year, month, day)
        }
    }
}
