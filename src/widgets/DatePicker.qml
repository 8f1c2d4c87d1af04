pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// The kit's date picker: a modal panel showing one month (MonthDayGrid under a
// WeekdayRow) with steps to the previous and next month, limited to the
// days from `firstKey` to `lastKey` (yyyymmdd numbers). openAt(key) shows
// the month of that day with the day marked; a tap on a day in range gives
// picked(year, month, day) (month 1..12); "取消", Escape or a tap outside
// give cancelled().
Popup {
    id: picker
    objectName: "datePicker"

    property int firstKey: 19700101
    property int lastKey: 21001231
    // The marked day, yyyymmdd.
    property int chosenKey: 0
    // The month shown, as year * 12 + month - 1.
    property int monthKey: 0
    readonly property int month: monthKey % 12
    readonly property int year: Math.floor(monthKey / 12)
    readonly property int firstMonthKey: Math.floor(firstKey / 10000) * 12 + Math.floor(firstKey / 100) % 100 - 1
    readonly property int lastMonthKey: Math.floor(lastKey / 10000) * 12 + Math.floor(lastKey / 100) % 100 - 1
    readonly property bool canGoBack: monthKey > firstMonthKey
    readonly property bool canGoOn: monthKey < lastMonthKey
    property bool answered: false

    signal picked(int year, int month, int day)
    signal cancelled()

    function openAt(key: int): void {
        picker.chosenKey = key
        picker.monthKey = Math.floor(key / 10000) * 12 + Math.floor(key / 100) % 100 - 1
        picker.open()
    }
    function pick(y: int, m: int, d: int): void {
        const key = y * 10000 + m * 100 + d
        if (key < picker.firstKey || key > picker.lastKey)
            return
        picker.answered = true
        picker.close()
        picker.picked(y, m, d)
    }

    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 340
    padding: 18
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onAboutToShow: picker.answered = false
    onClosed: {
        if (!picker.answered)
            picker.cancelled()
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
                objectName: "datePickerPrevious"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron_left"
                opacity: picker.canGoBack ? 1 : 0.3
                onTap: if (picker.canGoBack) picker.monthKey -= 1
            }
            DsText {
                objectName: "datePickerMonth"
                anchors.centerIn: parent
                text: picker.year + " 年 " + (picker.month + 1) + " 月"
                font.weight: Font.DemiBold
            }
            CapsuleChip {
                objectName: "datePickerNext"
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
            objectName: "datePickerGrid"
            width: parent.width
            // Six rows of cells 33 high, 6 apart: the panel's height before.
            cellHeight: 33
            month: picker.month
            year: picker.year
            firstKey: picker.firstKey
            lastKey: picker.lastKey
            chosenKey: picker.chosenKey
            chosenColor: "#6B7FD7"
            dayPrefix: "datePickerDay_"
            fadedDaysTap: false
            onDayTapped: (year, month, day) => picker.pick(year, month, day)
        }

        Item {
            width: parent.width
            height: 36
            PickerAction {
                objectName: "datePickerCancel"
                anchors.right: parent.right
                text: "取消"
                onClicked: picker.close()
            }
        }
    }
}
